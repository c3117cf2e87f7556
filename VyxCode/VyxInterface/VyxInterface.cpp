/*
 * Builds the screens of the user interface once and routes numbered commands to them. The
 * constructor loads pictures, cursors and the background table, makes the screens, and only then
 * installs DispatchToInterface as the main window's hook. From there a command passes to Command,
 * which picks a handler by code; the handler picks a screen or a named control by target and
 * index. Screens share the cursor set, the capture surface and the background table through raw
 * pointers, while this object owns them. Absent screens are null, so handlers test before use.
 */
#include "VyxCode/VyxInterface/VyxInterface.h"

#include <cstdio>

#include "VyxCode/ControlRegistry.h"
#include "VyxCode/CursorSet.h"
#include "VyxCode/GdiHelpers.h"
#include "VyxCode/HintBox.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/RenderSurfaces.h"
#include "VyxCode/VyxDialog.h"
#include "VyxCode/VyxEdit.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "VyxCode/VyxInterface/ProgressIndicator.h"
#include "VyxCode/VyxInterface/Screens.h"
#include "VyxCode/VyxScrollBar.h"
#include "VyxCode/VyxStatic.h"
#include "core/shell/ShellValues.h"
#include "core/window/MainWindow.h"
#include "platform/window.h"

// Read afresh by DispatchToInterface on each command; while it is null, every command is answered
// with kNotHandled.
VyxInterface* TheInterface = nullptr;
// Factories for the screens with classes of their own. They must be filled in before a
// VyxInterface is constructed, since CreateMenus calls them there; a null one leaves its screen
// null.
ScreenMakers TheScreenMakers;

namespace {

constexpr int32_t kCaptureScreenWidth = 800;
constexpr int32_t kCaptureScreenHeight = 600;
// The order is part of the command protocol: argument a of the toggle codes indexes this array.
constexpr const char* kVideoToggleNames[kVideoToggles] = {"video_menu.button.effects", "video_menu.button.particles"};
// Indexed by argument a of kEnableGameMenuButton, so 0 is the new-game button and 1 the continue
// button.
constexpr const char* kGameMenuButtons[] = {"game_menu.button.new", "game_menu.button.continue"};
constexpr const char* kDetailScroll = "video_menu.scroll.detail";
constexpr const char* kInGameGameButton = "in_game_menu.button.game";

// The main window's hook: the interface's dispatcher while it exists.
int32_t DispatchToInterface(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  return TheInterface ? TheInterface->Command(target, static_cast<uint32_t>(code), a, b) : kNotHandled;
}

// Null both for an unknown name and for a control of another class, so callers need one test.
PushButton* FindButton(const char* name) { return dynamic_cast<PushButton*>(FindControl(name)); }

// Takes ownership of what the maker returns; a null maker gives a null screen, which
// SetUpFullScreen accepts.
template <typename Dialog>
std::unique_ptr<Dialog> Make(Dialog* (*maker)(CursorSet*, ScreenSurface*), CursorSet* cursors,
                             ScreenSurface* screen) {
  return std::unique_ptr<Dialog>(maker ? maker(cursors, screen) : nullptr);
}

std::unique_ptr<ButtonDialog> MakeButtonDialog(CursorSet* cursors, ScreenSurface* screen) {
  return std::make_unique<ButtonDialog>(cursors, screen);
}

}  // namespace

// Indices count from 0 but control names from 1: index 0 of the audio menu looks up
// "audio_menu.scroll.1", and index 3 is refused. The video menu has a single bar here, so its
// index is ignored.
VyxScrollBar* AddressedScrollBar(int32_t target, intptr_t index) {
  char name[64];
  if (target == kTargetVideoMenu) return dynamic_cast<VyxScrollBar*>(FindControl(kDetailScroll));
  const char* pattern = target == kTargetAudioMenu      ? "audio_menu.scroll.%d"
                        : target == kTargetGameplayMenu ? "gameplay_menu.scroll.%d"
                                                        : nullptr;
  const auto scroll = static_cast<int32_t>(index);
  if (!pattern || scroll >= kScrollsPerMenu) return nullptr;
  std::snprintf(name, sizeof name, pattern, scroll + 1);
  return dynamic_cast<VyxScrollBar*>(FindControl(name));
}

// The order matters. Pictures are loaded before CreateNameScreen and CreateGameView take sizes
// from BitmapCache, and the background table is read before SetUpFullScreen hands its pointer to
// each dialog. The hook comes last, so no command arrives through it while the screens are half
// built.
VyxInterface::VyxInterface() {
  platform::ShowSystemCursor(false);
  RegisterToolkitClasses();
  PreloadGraphics(kInterfaceFolder);
  cursors = std::make_unique<CursorSet>();
  cursors->Load();
  progress = std::make_unique<ProgressIndicator>(kSplashPicture, kProgressBarPicture);
  screenSurface = std::make_unique<ScreenSurface>();
  screenSurface->Create(kCaptureScreenWidth, kCaptureScreenHeight, true);
  HintBox::CreateFont();
  ReadBackgroundScript("Interface/Backgrounds");
  CreateNameScreen();
  CreateMenus();
  TheMainWindowHooks.interfaceCommand = DispatchToInterface;
}

VyxInterface::~VyxInterface() {
  // Cleared before any screen goes, so the hook cannot reach a half-destroyed interface; a hook
  // that someone else has installed since is left alone.
  if (TheMainWindowHooks.interfaceCommand == DispatchToInterface) TheMainWindowHooks.interfaceCommand = nullptr;
  mainMenu.reset();
  gameMenu.reset();
  optionsMenu.reset();
  videoMenu.reset();
  audioMenu.reset();
  gameplayMenu.reset();
  inGameMenu.reset();
  gameView.reset();
  missionMenu.reset();
  flagFace.reset();
  cursors.reset();
  screenSurface.reset();
  briefing.reset();
  victoryScreen.reset();
  loseScreen.reset();
  HintBox::DeleteFont();
  progress.reset();
  nameScreen.reset();
  selectionMenu.reset();
  credits.reset();
  careerStats.reset();
  // Released after the screens, because their pictureList members point into it without owning it.
  backgrounds.reset();
  // A raw pointer, so it needs its own delete; this comes after nameScreen, which held it as a
  // child, is gone.
  delete nameEdit;
  nameEdit = nullptr;
  DestroyAllControls();
}

// The leading :: reaches the free function, as the bare name would find this member. Call it
// before the screens are made: assigning a new list frees the old one, to which existing dialogs
// would still point.
void VyxInterface::ReadBackgroundScript(const char* name) { backgrounds = ::ReadBackgroundScript(name); }

// Accepts null, so CreateMenus can pass on whatever a maker returned. A null script leaves the
// dialog without scripted controls, for screens that are filled by other means.
void VyxInterface::SetUpFullScreen(VyxDialog* dialog, bool caption, const char* script) {
  if (!dialog) return;
  dialog->Create(MainWindow, 0, 0, static_cast<int32_t>(ScreenWidth), static_cast<int32_t>(ScreenHeight));
  dialog->pictureList = backgrounds.get();
  if (caption) {
    dialog->SetCaption(kVersionLabel);
    dialog->captionShown = 1;
  }
  if (script) ReadControlScript(dialog, script);
}

void VyxInterface::CreateNameScreen() {
  // A missing picture counts as 0 by 0, which puts the field's corner at the screen's centre plus
  // the inset.
  const PictureSurface* picture = BitmapCache::Find(kNamePicture);
  const int32_t w = picture ? picture->Width() : 0, h = picture ? picture->Height() : 0;
  nameEdit = new CVyxEdit();
  if (nameEdit) {
    // The picture's size is used in pixels, but the inset is in layout units and scales with the
    // screen: at twice the layout width, 25 units become 50 pixels from the picture's left edge.
    const auto x = static_cast<int32_t>((ScreenWidth - w) / 2 + RoundToInt(ScreenWidth / kLayoutWidth * kNameFieldInset));
    const auto y =
        static_cast<int32_t>((ScreenHeight - h) / 2 + RoundToInt(ScreenHeight / kLayoutHeight * kNameFieldInset));
    nameEdit->Create(MainWindow, x, y, RoundToInt(ScreenWidth / kLayoutWidth * kNameFieldWidth),
                     RoundToInt(ScreenHeight / kLayoutHeight * kNameFieldHeight));
    nameEdit->SetFocusSound(kNameFocusSound);
    nameEdit->SetPushSound(kNamePushSound);
  }
  nameScreen = MakeButtonDialog(cursors.get(), screenSurface.get());
  SetUpFullScreen(nameScreen.get(), true, nullptr);
  if (!nameScreen) return;
  nameScreen->ownPicture = kNameScreenBackground;
  // The name picture is centred whatever its size.
  if (PictureRecord* record = backgrounds ? backgrounds->At(kNameScreenBackground) : nullptr; record && picture) {
    // Overwrites the position read from the background script. The half is cut toward zero: a
    // 533-pixel picture on a 1280-pixel screen gives 373.5, stored as 373. A picture wider than
    // the screen gets a negative x.
    record->x = static_cast<int32_t>((ScreenWidth - static_cast<float>(w)) / 2);
    record->y = static_cast<int32_t>((ScreenHeight - static_cast<float>(h)) / 2);
  }
  // The dialog gets the plain pointer; the destructor of this class still deletes the field.
  nameScreen->AddChild(nameEdit);
}

// Each menu is created, given its script, and only then adjusted, because the named controls
// looked up here come from those scripts. The game view must precede the flag face, whose maker
// takes a pointer to it.
void VyxInterface::CreateMenus() {
  CursorSet* c = cursors.get();
  ScreenSurface* s = screenSurface.get();
  selectionMenu = Make(TheScreenMakers.selectionMenu, c, s);
  SetUpFullScreen(selectionMenu.get(), false, nullptr);
  if (selectionMenu) selectionMenu->Load("Interface/SelectionMenu");

  mainMenu = MakeButtonDialog(c, s);
  SetUpFullScreen(mainMenu.get(), true, "Interface/MainMenu");
  gameMenu = MakeButtonDialog(c, s);
  SetUpFullScreen(gameMenu.get(), true, "Interface/GameMenu");
  optionsMenu = MakeButtonDialog(c, s);
  SetUpFullScreen(optionsMenu.get(), true, "Interface/OptionsMenu");
  videoMenu = MakeButtonDialog(c, s);
  SetUpFullScreen(videoMenu.get(), true, "Interface/VideoMenu");
  // Both buttons become toggles, but only the effects one is set pressed here; kSetVideoToggle can
  // change either later.
  if (PushButton* effects = FindButton(kVideoToggleNames[0])) {
    effects->SetToggle(1);
    effects->SetPressed(1);
  }
  if (PushButton* particles = FindButton(kVideoToggleNames[1])) particles->SetToggle(1);
  if (videoMenu) videoMenu->ownPicture = kVideoMenuBackground;

  audioMenu = Make(TheScreenMakers.audioMenu, c, s);
  SetUpFullScreen(audioMenu.get(), true, "Interface/AudioMenu");
  if (audioMenu) {
    audioMenu->ownPicture = kAudioMenuBackground;
    // Runs after SetUpFullScreen, so the menu's script has already been read; the same holds for
    // BindScrolls of the gameplay menu below.
    audioMenu->InitFromSettings();
  }
  gameplayMenu = Make(TheScreenMakers.gameplayMenu, c, s);
  SetUpFullScreen(gameplayMenu.get(), true, "Interface/GameplayMenu");
  if (gameplayMenu) {
    gameplayMenu->ownPicture = kGameplayMenuBackground;
    gameplayMenu->BindScrolls();
  }

  CreateGameView();
  credits = Make(TheScreenMakers.credits, c, s);
  SetUpFullScreen(credits.get(), false, nullptr);
  careerStats = Make(TheScreenMakers.careerStats, c, s);
  SetUpFullScreen(careerStats.get(), false, nullptr);

  inGameMenu = MakeButtonDialog(c, s);
  SetUpFullScreen(inGameMenu.get(), false, "Interface/InGameMenu");
  // The script creates this button like the others, so it is disabled by name afterwards.
  if (VyxWindow* game = FindControl(kInGameGameButton)) game->Enable(0);
  missionMenu = MakeButtonDialog(c, s);
  SetUpFullScreen(missionMenu.get(), false, "Interface/MissionMenu");

  // The maker may receive a null view or background list, since either can be absent. The link is
  // made both ways: the frame gets the view here, and the view gets the frame through SetFrame.
  if (TheScreenMakers.flagFace) flagFace.reset(TheScreenMakers.flagFace(c, s, backgrounds.get(), gameView.get()));
  if (flagFace && gameView) gameView->SetFrame(flagFace.get());

  briefing = Make(TheScreenMakers.briefing, c, s);
  SetUpFullScreen(briefing.get(), false, "Interface/Briefing");
  // One maker serves both end screens; the flag is true for victory and false for defeat.
  if (TheScreenMakers.missionStats) {
    victoryScreen.reset(TheScreenMakers.missionStats(c, s, true));
    loseScreen.reset(TheScreenMakers.missionStats(c, s, false));
  }
  SetUpFullScreen(victoryScreen.get(), false, "Interface/Victory");
  SetUpFullScreen(loseScreen.get(), false, "Interface/Lose");
}

// Not a full-screen dialog: its place comes from the background table and its size from the
// sidebar picture. If either is missing, the view object remains but gets no window or controls
// here.
void VyxInterface::CreateGameView() {
  gameView = Make(TheScreenMakers.gameView, cursors.get(), screenSurface.get());
  const PictureSurface* frame = BitmapCache::Find(kGameViewPicture);
  const PictureRecord* place = backgrounds ? backgrounds->At(kGameViewFrame) : nullptr;
  if (!gameView || !frame || !place) return;
  gameView->Create(MainWindow, place->x, place->y, frame->Width(), frame->Height());
  gameView->pictureList = backgrounds.get();
  ReadControlScript(gameView.get(), "Interface/GFace");
}

// The four options screens are shared by the main menu and the in-game menu; ShowScreen switches
// their caption on for the first and off for the second.
void VyxInterface::SetOptionCaptions(uint8_t shown) {
  VyxDialog* options[] = {optionsMenu.get(), videoMenu.get(), audioMenu.get(), gameplayMenu.get()};
  for (VyxDialog* d : options)
    if (d) d->captionShown = shown;
}

// Targets without a case, such as the game view, the flag face and the mission map, give null;
// ShowScreen handles the mission map itself.
VyxDialog* VyxInterface::ScreenOf(int32_t target) const {
  switch (target) {
    case kTargetMainMenu: return mainMenu.get();
    case kTargetGameMenu: return gameMenu.get();
    case kTargetOptionsMenu: return optionsMenu.get();
    case kTargetVideoMenu: return videoMenu.get();
    case kTargetAudioMenu: return audioMenu.get();
    case kTargetGameplayMenu: return gameplayMenu.get();
    case kTargetInGameMenu: return inGameMenu.get();
    case kTargetMissionMenu: return missionMenu.get();
    case kTargetBriefing: return briefing.get();
    case kTargetVictory: return victoryScreen.get();
    case kTargetLose: return loseScreen.get();
    case kTargetNameScreen: return nameScreen.get();
    case kTargetCredits: return credits.get();
    case kTargetCareer: return careerStats.get();
    case kTargetSelectionMenu: return selectionMenu.get();
    default: return nullptr;
  }
}

// Captions are switched before the dialog runs, and the setting lasts until the other of the two
// menus is opened, so an options screen shown in between keeps it. The command's answer is
// RunModal's own result, or kNotHandled for an absent screen.
int32_t VyxInterface::ShowScreen(int32_t target, intptr_t underlay) {
  if (target == kTargetMainMenu) SetOptionCaptions(1);
  if (target == kTargetInGameMenu) SetOptionCaptions(0);
  if (target == kTargetMissionMap) return flagFace ? flagFace->RunModal() : kNotHandled;
  VyxDialog* dialog = ScreenOf(target);
  return dialog ? dialog->RunModal(static_cast<int32_t>(underlay)) : kNotHandled;
}

int32_t VyxInterface::VideoToggle(int32_t target, uint32_t code, intptr_t a, intptr_t b) {
  // The range test also guards the array lookup below: only 0 and 1 are valid.
  if (target != kTargetVideoMenu || a < 0 || a >= kVideoToggles) return kNotHandled;
  PushButton* toggle = FindButton(kVideoToggleNames[a]);
  if (!toggle) return kNotHandled;
  if (code == kGetVideoToggle) return toggle->IsPressed() ? 1 : 0;
  toggle->SetPressed(static_cast<int32_t>(b));
  return 1;
}

// The ends should be set before the position: SetPosition accepts values from the minimum up to,
// but not including, the maximum. With ends 0 and 10, 9 is stored and returned, while 10 is
// refused with -1 and the thumb stays.
int32_t VyxInterface::Scroll(int32_t target, uint32_t code, intptr_t a, intptr_t b) {
  // The audio menu is given the index and value before the bar is looked up, so this happens
  // whether or not the bar exists or accepts the value.
  if (code == kSetScrollPosition && target == kTargetAudioMenu && audioMenu)
    audioMenu->BindScrolls(static_cast<int32_t>(a), static_cast<int32_t>(b));
  VyxScrollBar* bar = AddressedScrollBar(target, a);
  if (!bar) return kNotHandled;
  const auto value = static_cast<int32_t>(b);
  switch (code) {
    case kSetScrollMax: return bar->SetMax(value);
    case kSetScrollMin: return bar->SetMin(value);
    case kSetScrollPosition: return bar->SetPosition(value);
    // Of the codes Command sends here, only kGetScrollPosition is left; it ignores b.
    default: return bar->GetPosition();
  }
}

// The codes that serve the game view (target 6) and the unit panel (9).
int32_t VyxInterface::GameViewOrFrame(int32_t target, uint32_t code, intptr_t a, intptr_t b) {
  if (target != kTargetGameView && target != kTargetFlagFace) return kNotHandled;
  const auto x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
  const bool view = target == kTargetGameView;
  // A known code is answered with 1 even when the addressed screen is absent; kNotHandled is kept
  // for a wrong target or code.
  switch (code) {
    case kDrawFrame:
      if (view && gameView) gameView->OnFrame(x, 0, y);
      if (!view && flagFace) flagFace->DrawFrame(x, y);
      return 1;
    case kSetChildState:
      if (view && gameView) gameView->SetChildState(x, y);
      if (!view && flagFace) flagFace->SetChildState(x, y);
      return 1;
    case kShowGameView:
      if (view && gameView) gameView->Show(x);
      if (!view && flagFace) flagFace->Show(x);
      return 1;
    default: return kNotHandled;
  }
}

// For both codes a carries an address: the new text when setting, the caller's buffer when
// reading, with b as the buffer's size.
int32_t VyxInterface::NameCommand(uint32_t code, intptr_t a, intptr_t b) {
  if (!nameEdit) return kNotHandled;
  if (code == kSetPlayerName) {
    nameEdit->SetText(reinterpret_cast<const char*>(a));
    return 1;
  }
  char* buffer = reinterpret_cast<char*>(a);
  // Tested while b is still signed: cast to size_t, a size of -1 would become an enormous one.
  if (!buffer || b <= 0) return kNotHandled;
  nameEdit->GetText(buffer, static_cast<size_t>(b));
  // The buffer's address, cut to the 32-bit result; no caller reads it.
  return static_cast<int32_t>(a);
}

// Without a menu, the chosen year and mission answer kNotHandled, while the counts and per-area
// queries answer 0, so a caller's loop over areas simply runs no rounds.
int32_t VyxInterface::SelectionCommand(uint32_t code, intptr_t a, intptr_t b) {
  const VyxSelectionMenu* menu = selectionMenu.get();
  const auto area = static_cast<int32_t>(a), button = static_cast<int32_t>(b);
  switch (code) {
    case kChosenYear: return menu ? menu->ChosenYear() : kNotHandled;
    case kChosenMission: return menu ? menu->ChosenMission() : kNotHandled;
    case kSelectionAreaCount: return menu ? menu->AreaCount() : 0;
    case kSetSelectionArea:
      // The unsigned comparison rejects negative areas in the same test: -1 becomes 4294967295,
      // above any count. With 4 areas, 0 to 3 pass, and the answer is 0 either way.
      if (menu && static_cast<uint32_t>(area) < static_cast<uint32_t>(menu->AreaCount()))
        selectionMenu->SetCurrentArea(static_cast<uint32_t>(area));
      return 0;
    case kAreaMissionCount: return menu ? menu->CountChildrenInGroup(area) : 0;
    case kAreaMissionYear: return menu ? menu->ChildYearInGroup(area, button) : 0;
    default: return menu ? menu->ChildMissionInGroup(area, button) : 0;
  }
}

// The answer is kNotHandled even after a button was switched, so it tells the caller nothing about
// success. Any nonzero b enables.
int32_t VyxInterface::EnableGameMenuButton(int32_t target, intptr_t a, intptr_t b) {
  if (target != kTargetGameMenu || a < 0 || a > 1) return kNotHandled;
  if (VyxWindow* button = FindControl(kGameMenuButtons[a])) button->Enable(b ? 1 : 0);
  return kNotHandled;
}

// What a and b mean depends on the code: numbers for most, addresses for the text, buffer and
// file-name codes. Several codes, such as kDrawCursor and kReselectGroup, ignore the target
// altogether.
int32_t VyxInterface::Command(int32_t target, uint32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case kShowScreen: return ShowScreen(target, a);
    case kGetVideoToggle:
    case kSetVideoToggle: return VideoToggle(target, code, a, b);
    case kSetScrollMax:
    case kSetScrollMin:
    case kSetScrollPosition:
    case kGetScrollPosition: return Scroll(target, code, a, b);
    case kDrawFrame:
    case kSetChildState:
    case kShowGameView: return GameViewOrFrame(target, code, a, b);
    case kSelectUnitButton:
      // A wrong target is not handled, but an absent flag face still counts as handled.
      if (target != kTargetFlagFace) return kNotHandled;
      if (flagFace) flagFace->SelectUnitButton(static_cast<int32_t>(a));
      return 1;
    case kNothingZero: return 0;
    case kHideCapturedScreen:
    case kShowCapturedScreen:
      if (screenSurface) screenSurface->SetEnabled(code == kShowCapturedScreen ? 1 : 0);
      return 1;
    case kCaptureScreen: return screenSurface && screenSurface->Capture() ? 1 : 0;
    case kHideHint:
      if (flagFace) flagFace->HideHint();
      return 1;
    case kSetGroupFlag:
      // Here the target is no screen number: it is passed on as SetFlagState's first argument.
      if (flagFace) flagFace->SetFlagState(target, static_cast<int32_t>(a), static_cast<int32_t>(b));
      return 1;
    case kHideGameViewChildren:
      if (target == kTargetGameView && gameView) gameView->HideOrderButtons();
      return kNotHandled;
    case kDrawProgressFrame:
      // Progress drawing answers to the main menu's target; other targets draw nothing but still
      // get 1.
      if (target == kTargetMainMenu && progress) progress->DrawFrame(true);
      return 1;
    case kDrawProgressText:
      if (target == kTargetMainMenu && progress)
        progress->DrawText(reinterpret_cast<const char*>(a), static_cast<int32_t>(b));
      return 1;
    case kLoadFlagFace:
      // A null name is dropped here, so Load is called only with an address.
      if (flagFace && a) flagFace->Load(reinterpret_cast<const char*>(a));
      return 0;
    case kDrawCursor:
      if (cursors) cursors->Draw();
      return 1;
    case kGetPlayerName:
    case kSetPlayerName: return NameCommand(code, a, b);
    case kReselectGroup:
      if (flagFace) flagFace->ReselectCurrentGroup();
      return 1;
    case kLoadBriefing:
      if (briefing) briefing->Load(static_cast<int32_t>(a), static_cast<int32_t>(b));
      return 1;
    case kEnableGameMenuButton: return EnableGameMenuButton(target, a, b);
    case kRefreshUnitButtons:
      if (flagFace) {
        flagFace->RefreshUnitButtons();
        flagFace->UpdateControls();
      }
      return 1;
    case kChosenYear:
    case kChosenMission:
    case kSelectionAreaCount:
    case kSetSelectionArea:
    case kAreaMissionCount:
    case kAreaMissionYear:
    case kAreaMissionNumber: return SelectionCommand(code, a, b);
    case kActivateCursorPicker:
      if (gameView) gameView->EnableCursorPicker();
      return 1;
    default: return kNotHandled;
  }
}
