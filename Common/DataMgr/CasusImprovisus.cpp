/*
 * Builds the exception's message in one string; a null text or file name becomes empty.
 */
#include "Common/DataMgr/CasusImprovisus.h"

CasusImprovisus MakeErrorText(const char* text, const char* sourceFile, int line) {
  return CasusImprovisus(std::string(text ? text : "") + "\nFile: \"" + (sourceFile ? sourceFile : "") +
                         "\"\nLine: " + std::to_string(line));
}
