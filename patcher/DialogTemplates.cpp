/*
 * Holds the patcher's three dialogs as constant tables: one array of controls for each dialog, and
 * one table that ties an id, caption and size to its array. FindDialogTemplate searches that
 * table, and the pointer it returns stays good for the whole run because nothing here is built or
 * freed.
 */
#include "patcher/DialogTemplates.h"

#include "patcher/PatchTexts.h"

namespace patcher {
namespace {

using enum ControlKind;

// The cancel button stands before the next button, so Tab reaches it first although it lies
// further right. Edges are rounded one by one, so equal widths can differ on screen: 55 units from
// 111 give 249 - 167 = 82 pixels, from 170 they give 338 - 255 = 83.
constexpr ControlTemplate kFolderControls[] = {
    {kStatic, kNoId, kIntroText, 5, 5, 220, 10, kCentred},
    {kStatic, kNoId, kGameText, 5, 20, 220, 10, kCentred},
    {kGroupBox, kNoId, kFolderGroupText, 5, 45, 220, 25, 0},
    {kEdit, kFolderEditId, "", 10, 55, 185, 12, kTabStop | kShowTail},
    {kButton, kBrowseButtonId, kBrowseText, 200, 55, 20, 10, kTabStop},
    {kButton, kCancelButtonId, kCancelText, 170, 75, 55, 15, kTabStop},
    {kButton, kNextButtonId, kNextText, 111, 75, 55, 15, kTabStop},
};

constexpr ControlTemplate kProgressControls[] = {
    {kGroupBox, kNoId, kStateGroupText, 5, 5, 265, 50, 0},
    {kProgressBar, kProgressBarId, "", 10, 35, 245, 15, kSmooth},
    {kButton, kStopButtonId, kCancelText, 215, 60, 55, 15, kTabStop},
    {kStatic, kStatusTextId, kStateText, 15, 20, 245, 10, 0},
};

constexpr ControlTemplate kBrowserControls[] = {
    {kStatic, kNoId, kBrowserTitle, 7, 7, 215, 10, 0},
    {kStatic, kBrowserPathId, "", 7, 19, 215, 10, kShowTail},
    {kFolderList, kBrowserListId, "", 7, 31, 215, 112, kTabStop},
    {kButton, kIdOk, kOkText, 111, 150, 55, 15, kTabStop},
    {kButton, kIdCancel, kCancelText, 170, 150, 55, 15, kTabStop},
};

constexpr DialogTemplate kTemplates[] = {
    {kFolderDialogId, kCaption, 229, 95, kFolderControls},
    {kProgressDialogId, kCaption, 278, 82, kProgressControls},
    {kBrowserDialogId, kBrowserCaption, 229, 172, kBrowserControls},
};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& t : kTemplates)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace patcher
