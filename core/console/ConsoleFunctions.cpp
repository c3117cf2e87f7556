// The console's function and variable tables: registration, removal, setting
// and reading variables by name, and the word splitter GetToken.
#include <locale.h>

#include <cstdarg>
#include <cstring>

#include "core/console/Console.h"
#include "core/console/ConsoleText.h"
#include "core/services/Log.h"

using console_text::CopyCell;
using console_text::FindWord;
using console_text::ReadNumber;
using console_text::SameName;

namespace {

// Indexed by FunctionKind for the failure message, without a range check, so a new kind needs its
// entry here in the same order. Commands have a message of their own and are not looked up.
const char* const kKindText[] = {"", "1op", "2op", "3op", "1txt"};

// Formats numbers with a decimal point whatever the process locale is.
class CNumberFormat {
 public:
  // uselocale switches the calling thread alone and returns the locale it replaced. The destructor
  // puts that one back, so the change lasts just as long as the object's scope.
  CNumberFormat() : previous_(uselocale(Locale())) {}
  ~CNumberFormat() { uselocale(previous_); }

 private:
  static locale_t Locale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
  }
  locale_t previous_;
};

}  // namespace

// Claims the first free slot, stores name and kind, and returns the slot index, or -1 after
// printing a message. The handler itself is stored by RegisterHandler. Names are not checked for
// duplicates, so a name registered twice takes two slots.
int32_t Console::RegisterFunction(FunctionKind kind, const char* name, bool hasHandler) {
  int slot = -1;
  if (Live() && name && name[0] && hasHandler && functionCount_ < kConsoleFunctionSlots) {
    // An empty name marks a free slot. Killed slots are therefore reused from the lowest index up,
    // and slot order need not be registration order.
    for (int i = 0; i < kConsoleFunctionSlots && slot < 0; ++i)
      if (functionNames_[i][0] == 0) slot = i;
  }
  if (slot < 0) {
    if (kind == kFunctionCommand)
      Printf("Can't register command:%s\n", name ? name : "");
    else
      Printf("Can't register %s function:%s\n", kKindText[kind], name ? name : "");
    return -1;
  }
  CopyCell(functionNames_[slot], kConsoleCellSize, name);
  functionKinds_[slot] = kind;
  ++functionCount_;
  return slot;
}

// Every kind of function registers alike; only the handler table differs.
template <typename Handler>
int32_t Console::RegisterHandler(FunctionKind kind, const char* name, Handler handler, Handler* table) {
  // A null handler is passed on as false, so it is refused and reported before any slot is taken.
  // The slot index is shared by the name, the kind and the handler table.
  int32_t slot = RegisterFunction(kind, name, handler != nullptr);
  if (slot < 0) return 1;
  table[slot] = handler;
  return 0;
}

int32_t Console::Register1op(const char* name, ConsoleFunction1op handler) {
  return RegisterHandler(kFunction1op, name, handler, handlers1op_);
}

int32_t Console::Register2op(const char* name, ConsoleFunction2op handler) {
  return RegisterHandler(kFunction2op, name, handler, handlers2op_);
}

int32_t Console::Register3op(const char* name, ConsoleFunction3op handler) {
  return RegisterHandler(kFunction3op, name, handler, handlers3op_);
}

int32_t Console::Register1txt(const char* name, ConsoleFunction1txt handler) {
  return RegisterHandler(kFunction1txt, name, handler, handlers1txt_);
}

int32_t Console::RegisterCommand(const char* name, ConsoleCommand handler) {
  return RegisterHandler(kFunctionCommand, name, handler, handlersCommand_);
}

// Keeps the caller's pointer, not a copy: the variable must outlive its registration or be removed
// with KillVariable first. The kind decides which type SetVariable and GetVariableText cast the
// pointer to, so it must match the real object.
int32_t Console::RegisterVariable(VariableKind kind, const char* name, void* value, size_t capacity) {
  int slot = -1;
  if (Live() && name && name[0] && value && variableCount_ < kConsoleVariableSlots) {
    for (int i = 0; i < kConsoleVariableSlots && slot < 0; ++i)
      if (variableNames_[i][0] == 0) slot = i;
  }
  if (slot < 0) {
    Printf("Can't register variable :%s\n", name ? name : "");
    return 1;
  }
  CopyCell(variableNames_[slot], kConsoleCellSize, name);
  variableValues_[slot] = value;
  // Read for text variables only, where it bounds both writing and reading; the other kinds have a
  // fixed size.
  variableCapacities_[slot] = capacity;
  variableKinds_[slot] = kind;
  ++variableCount_;
  return 0;
}

int32_t Console::RegisterInt(const char* name, int32_t* value) {
  return RegisterVariable(kVariableInt, name, value, sizeof *value);
}

int32_t Console::RegisterFloat(const char* name, float* value) {
  return RegisterVariable(kVariableFloat, name, value, sizeof *value);
}

int32_t Console::RegisterText(const char* name, char* buffer, size_t capacity) {
  return RegisterVariable(kVariableText, name, buffer, capacity);
}

int32_t Console::RegisterVec3(const char* name, Vec3* value) {
  return RegisterVariable(kVariableVec3, name, value, sizeof *value);
}

// Compares names exactly, case included, whereas FindVariable ignores case. The first matching
// slot is freed; 0 means removed and 3 means not found.
int32_t Console::KillFunction(const char* name) {
  if (Live() && name && name[0]) {
    for (int i = 0; i < kConsoleFunctionSlots; ++i) {
      if (std::strcmp(functionNames_[i], name) != 0) continue;
      std::memset(functionNames_[i], 0, kConsoleCellSize);
      functionKinds_[i] = kFunctionFree;
      // Must fall with each freed name, because RegisterFunction refuses new entries on this count
      // before it looks for a slot.
      --functionCount_;
      return 0;
    }
  }
  Printf("Can't kill function:%s\n", name ? name : "");
  return 3;
}

int32_t Console::KillVariable(const char* name) {
  int slot = FindVariable(name);
  if (slot < 0) {
    Printf("Can't kill variable :%s\n", name ? name : "");
    return 3;
  }
  // Clearing the name is what frees the slot. The kind may stay, since a nameless slot is never
  // found and RegisterVariable writes the kind anew.
  std::memset(variableNames_[slot], 0, kConsoleCellSize);
  variableValues_[slot] = nullptr;
  variableCapacities_[slot] = 0;
  --variableCount_;
  return 0;
}

// The common lookup for setting, reading and killing variables; it also covers a console that is
// not live and a null or empty name, so those callers test only for -1. With duplicate names the
// lowest slot wins.
int Console::FindVariable(const char* name) const {
  if (!Live() || !name || !name[0]) return -1;
  for (int i = 0; i < kConsoleVariableSlots; ++i)
    if (variableNames_[i][0] != 0 && SameName(variableNames_[i], name)) return i;
  return -1;
}

int32_t Console::SetVariable(const char* name, const char* text) {
  int slot = FindVariable(name);
  if (slot < 0) return 1;
  if (!text) text = "";
  void* value = variableValues_[slot];
  switch (variableKinds_[slot]) {
    // Goes through double, so a fraction is cut and a large value is clamped: "-3.9" stores -3 and
    // "99999999999" stores 2147483647. Text without a number stores 0.
    case kVariableInt:
      *static_cast<int32_t*>(value) = console_text::ToInt32(ReadNumber(text));
      break;
    case kVariableFloat:
      *static_cast<float*>(value) = console_text::ToFloat(ReadNumber(text));
      break;
    case kVariableText:
      CopyCell(static_cast<char*>(value), variableCapacities_[slot], text);
      break;
    // Components without a word keep their value. With 5 6 7 stored, "1 x 3" gives 1 6 3, and "4"
    // alone gives 4 6 7.
    case kVariableVec3: {
      // Walks the vector as an array, which relies on x, y and z being adjacent floats in that
      // order.
      float* components = &static_cast<Vec3*>(value)->x;
      for (int i = 0; i < 3; ++i) {
        size_t start = 0, length = 0;
        if (!FindWord(text, i, &start, &length)) break;
        if (length == 1 && text[start] == 'x') continue;  // "x" keeps the component
        // No copy of the word is needed: ReadNumber stops at the blank that ends it.
        components[i] = console_text::ToFloat(ReadNumber(text + start));
      }
      break;
    }
  }
  return 0;
}

// Returns null for an unknown name, otherwise a pointer to valueText_. The next successful call
// overwrites that buffer, so a caller that needs the text longer must copy it.
const char* Console::GetVariableText(const char* name) {
  int slot = FindVariable(name);
  if (slot < 0) return nullptr;
  const void* value = variableValues_[slot];
  // Has to be in place before the snprintf calls below, which take their decimal character from
  // the thread's locale; a comma would stop ReadNumber when the text is read back.
  CNumberFormat numbers;
  switch (variableKinds_[slot]) {
    case kVariableInt:
      std::snprintf(valueText_, sizeof valueText_, "%d", *static_cast<const int32_t*>(value));
      break;
    case kVariableFloat:
      std::snprintf(valueText_, sizeof valueText_, "%f", static_cast<double>(*static_cast<const float*>(value)));
      break;
    case kVariableText:
      // The capacity limits the read, so a buffer filled without a final zero is not read past its
      // end.
      CopyCell(valueText_, sizeof valueText_, static_cast<const char*>(value), variableCapacities_[slot]);
      break;
    case kVariableVec3: {
      const Vec3& v = *static_cast<const Vec3*>(value);
      // The double blanks do no harm when the text is given back to SetVariable, because FindWord
      // skips runs of blanks.
      std::snprintf(valueText_, sizeof valueText_, "%f  %f  %f", static_cast<double>(v.x), static_cast<double>(v.y),
                    static_cast<double>(v.z));
      break;
    }
  }
  return valueText_;
}

// Returns word n, counted from 0, as a pointer into TokenBuffer, valid until the next call. For
// "bind  k quit" and n = 1 the result is "k". The text must lie outside TokenBuffer, which is
// cleared before the copy is made.
const char* Console::GetToken(const char* text, int32_t n) {
  std::memset(TokenBuffer, 0, sizeof TokenBuffer);
  if (!text || n < 0) return nullptr;
  CopyCell(TokenBuffer, sizeof TokenBuffer, text);
  size_t start = 0, length = 0;
  if (!FindWord(TokenBuffer, n, &start, &length)) return nullptr;
  // Ends the word inside the copy, so the caller's text stays unchanged.
  TokenBuffer[start + length] = 0;
  return TokenBuffer + start;
}

// A free slot yields an empty string and an index out of range yields null, so a caller can walk
// the table until null and skip the empty names.
const char* Console::FunctionSlotName(int32_t slot) const {
  if (!Live() || slot < 0 || slot >= kConsoleFunctionSlots) return nullptr;
  return functionNames_[slot];
}

const char* Console::VariableSlotName(int32_t slot) const {
  if (!Live() || slot < 0 || slot >= kConsoleVariableSlots) return nullptr;
  return variableNames_[slot];
}

const char* Console::AliasEntry(int32_t index) const {
  if (!Live() || index < 0 || index >= kConsoleAliasSlots) return nullptr;
  return aliases_[index];
}

const char* Console::BindEntry(int32_t index) const {
  if (!Live() || index < 0 || index >= kConsoleBindSlots) return nullptr;
  return binds_[index];
}

// Formats into a fixed line and hands it to Print; anything beyond kLogLineSize - 1 characters is
// cut.
void Console::Printf(const char* format, ...) {
  char text[kLogLineSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Print(text);
}
