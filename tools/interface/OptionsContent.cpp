#include "tools/interface/OptionsContent.h"

#include <algorithm>

#include "tools/interface/InterfaceContent.h"

namespace tools::interface {
namespace {

constexpr int kCreditsWidth = 560;
constexpr int kCreditsTopMargin = 40, kCreditsBottomMargin = 60;
constexpr int kHeadingSize = 24, kNameSize = 28;
// The role headings in gold, the names in ivory: both outlined, since they
// rise over the sky and the fields alike.
constexpr uint32_t kHeadingInk = 0xF2C65A, kNameInk = 0xF4ECD8, kTitleInk = 0xF0D890;
constexpr int kHeadingStep = 44, kNameStep = 38;
constexpr int kTitleSize = 40, kTitleStep = 90;
constexpr const char* kCreditsTitle = "Над игрой работали";
// The key colour of the interface's pictures, which the credits rise over.
constexpr uint32_t kKey = 0x000000;

// The statistics screens' tables in layout units: the mission table from
// (20, 20), 760 by 500; the career lines from x 320, y 110, five rows of 88.
constexpr int kTableLeft = 20, kTableTop = 20, kTableWidth = 760, kTableHeight = 500;
constexpr int kTableRows = 19;


// Panel light on the dark table: darker where the table sits, a thin rule
// under every row and between the columns, in the tint of the side.
uint32_t TableShade(uint32_t ground, int x, int y, uint32_t rule) {
  const int rowHeight = kTableHeight / kTableRows, columnWidth = kTableWidth / 3;
  const int tx = x - kTableLeft, ty = y - kTableTop;
  if (tx < 0 || ty < 0 || tx >= kTableWidth || ty >= kTableHeight) return ground;
  if ((ty % rowHeight == rowHeight - 1 && ty < kTableRows * rowHeight) || (tx % columnWidth == 0 && tx > 0))
    return rule;
  const auto dark = [](uint32_t c, int shift) { return ((c >> shift) & 0xFF) * 30 / 100; };
  return Rgb(int(dark(ground, 16)) + 12, int(dark(ground, 8)) + 8, int(dark(ground, 0)) + 6);
}

Picture StatsBackground(int tint, const char* title, uint32_t titleInk, uint32_t rule) {
  const Picture ground = Background(tint, {});
  Picture shaded = Painted(ground.width, ground.height,
                           [&](int x, int y) { return TableShade(ground.At(x, y), x, y, rule); });
  // The title in the lower left corner, beside the button below the table.
  return WithText(shaded, {{title, 34, true, titleInk, 140, 540}});
}

Picture CareerBackground() {
  const Picture ground = Background(-20, {{"Послужной список", 36, true, 0xF0DCA0, 400, 40}});
  return Painted(ground.width, ground.height, [&](int x, int y) {
    const uint32_t c = ground.At(x, y);
    if (x < kCareerPanel.left || x >= kCareerPanel.right || y < kCareerPanel.top || y >= kCareerPanel.bottom) return c;
    const bool edge = x == kCareerPanel.left || y == kCareerPanel.top || x == kCareerPanel.right - 1 || y == kCareerPanel.bottom - 1;
    if (edge) return Rgb(150, 120, 60);
    return Rgb(int((c >> 16) & 0xFF) / 4 + 6, int((c >> 8) & 0xFF) / 4 + 8, int(c & 0xFF) / 4 + 6);
  });
}

}  // namespace

const std::vector<CreditsLine>& CreditsLines() {
  static const std::vector<CreditsLine> lines = {
      {"Руководитель проекта", true},       {"Арсений Полозов", false},
      {"Ведущий программист", true},        {"Глеб Ветлугин", false},
      {"Программисты", true},               {"Марк Ольшанский", false},
      {"Таисия Рудова", false},             {"Никон Загорский", false},
      {"Ведущий художник", true},           {"Вера Кольцова", false},
      {"Художники", true},                  {"Остап Кривцов", false},
      {"Дарина Полянская", false},          {"Трёхмерные модели", true},
      {"Лукьян Береговой", false},          {"Элина Сабурова", false},
      {"Дизайн миссий", true},              {"Тимофей Грачёв", false},
      {"Ефим Литвинцев", false},            {"Историческая консультация", true},
      {"Прохор Замятин", false},            {"Музыка", true},
      {"Савва Орловский", false},           {"Звук", true},
      {"Любава Ремезова", false},           {"Тестирование", true},
      {"Игнат Сухов", false},               {"Милена Ершова", false},
      {"Фрол Назимов", false},              {"Продюсер", true},
      {"Аглая Верещагина", false},          {"Студия «Данмарроу»", true},
      {"Издатель «Холлоумир»", true},       {"Спасибо, что играли!", false},
  };
  return lines;
}

Picture CreditsPicture() {
  std::vector<Text> texts{{kCreditsTitle, kTitleSize, true, kTitleInk, kCreditsWidth / 2, kCreditsTopMargin, true, true}};
  int y = kCreditsTopMargin + kTitleStep;
  bool previousName = false;
  for (const CreditsLine& line : CreditsLines()) {
    if (line.heading && previousName) y += kNameStep / 2;  // a gap before the next role
    texts.push_back({line.text, line.heading ? kHeadingSize : kNameSize, true, line.heading ? kHeadingInk : kNameInk,
                     kCreditsWidth / 2, y, true, true});
    y += line.heading ? kHeadingStep : kNameStep;
    previousName = !line.heading;
  }
  return WithText(FilledPicture(kCreditsWidth, y + kCreditsBottomMargin, kKey), texts);
}

// No heading of its own: the credits rise over the whole screen and bring
// their title with them.
Picture CreditsBackground() { return Background(-10, {}); }

void AddStatsAndCreditsContent(ZipWriter& zip) {
  AddBmp(zip, kCreditsPicturePath, CreditsPicture());
  AddBmp(zip, "bitmaps/common/credits_back.bmp", CreditsBackground());
  AddBmp(zip, "bitmaps/common/victory_back.bmp", StatsBackground(30, "Победа!", 0xF8E080, Rgb(150, 124, 60)));
  AddBmp(zip, "bitmaps/common/lose_back.bmp", StatsBackground(-30, "Поражение", 0xD8C0B0, Rgb(120, 60, 50)));
  AddBmp(zip, "bitmaps/common/career_back.bmp", CareerBackground());
}

}  // namespace tools::interface
