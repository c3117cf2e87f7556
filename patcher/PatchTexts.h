// Every text the patcher shows, in one place. Russian texts are code page
// 1251 at run time (the folder is compiled with -fexec-charset=CP1251). The
// patcher writes no log file: what it reports goes to message boxes (a
// failure's message with the file it concerns on its second line), and why
// a file could not be installed to stderr.
#pragma once

namespace patcher {

// The caption of the patcher's window class, its hidden main window and both dialogs.
inline constexpr char kCaption[] = "Ardelon: Patch (version 1.2)";

// The folder dialog.
inline constexpr char kIntroText[] = "Вы запустили процесс установки заплатки для игры";
inline constexpr char kGameText[] = "Kavendar: Ardelon.";
inline constexpr char kFolderGroupText[] = " Каталог с игрой ";
inline constexpr char kBrowseText[] = "...";
inline constexpr char kCancelText[] = "Отмена";
inline constexpr char kNextText[] = "Далее";
// The folder rule's answer when "Далее" names no game folder (our wording).
inline constexpr char kNotAGameFolderText[] =
    "В выбранном каталоге нет игры.\nВ каталоге с игрой должны быть файлы system.cfg и ostrel.";

// The folder browser.
inline constexpr char kBrowserCaption[] = "Обзор папок";
inline constexpr char kBrowserTitle[] = "Choose a directory.";
inline constexpr char kOkText[] = "ОК";

// The progress dialog and the steps of the installation.
inline constexpr char kStateGroupText[] = " Состояние ";
inline constexpr char kStateText[] = "Состояние";
inline constexpr char kPrepareStepText[] = ">> подготовка каталога для копирования файлов.";
inline constexpr char kCopyResourceStepText[] = ">> копирование ресурсов на диск.";
inline constexpr char kCopyFilesStepText[] = ">> копирование файлов на диск.";

// Message boxes.
inline constexpr char kMessageCaption[] = "Сообщение";
inline constexpr char kErrorCaption[] = "Ошибка";
inline constexpr char kSucceededText[] = "Установка завершена успешно.";
inline constexpr char kFailedText[] = "Установка завершена некорректно.";
inline constexpr char kCannotCreateText[] = "Невозможно создать файл.";
inline constexpr char kCannotCopyText[] = "Невозможно скопировать файл.";
inline constexpr char kNoWindowText[] = "Невозможно открыть окно программы установки.";

}  // namespace patcher
