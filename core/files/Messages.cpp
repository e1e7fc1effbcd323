// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/files/Messages.h"

#include "core/text/Cp1251.h"

#include <cerrno>

namespace zentiro {

namespace {

// Builds the Russian texts shown to the user: file errors, byte counts, the program's title, and
// notices about the guide, the folder sync and the preview. An error text runs from fileErrorText
// through withFullStop and fileProblemLines to causeLine and remedyLine, which both switch on the
// cause and then adjust the wording to the command. causeLine also looks at the errno value, and
// uses byteCountText for memory sizes. The functions keep nothing between calls, so they can be
// called in any order.
std::u16string quoted(std::u16string_view text)
{
    return u"«" + std::u16string(text) + u"»";
}

// Widens each char to one UTF-16 unit without decoding, so it suits only plain ASCII such as
// digits and errno names; UTF-8 text would come out garbled.
std::u16string ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Why the file could not be read or written: one sentence, from the cause and the system's error.
std::u16string causeLine(const FileProblem& p, FileCommand command, std::u16string_view folder)
{
    const bool opening = command == FileCommand::Open;
    const bool finishing = command == FileCommand::FinishPage;
    const std::u16string where = quoted(folder);
    // The folder a start page goes into, named by the folder that holds it.
    const std::u16string pages = u"«Странички» в папке " + where;
    switch (p.cause) {
    // For a command other than Open the file was there when the work began, so a missing one is
    // told as having vanished during the write.
    case FileCause::FileMissing:
        if (opening)
            return u"Файла с таким именем в папке " + where + u" нет.";
        return u"Файла больше нет: его удалили или переименовали, пока шла запись.";
    case FileCause::FolderMissing:
        if (finishing)
            return u"Папки «Странички» в папке " + where + u" нет, а начальная страничка записывается в неё.";
        if (command == FileCommand::Preview)
            return u"Папки " + where + u", в которой лежал файл странички, больше нет.";
        return u"Папки " + where + u" нет.";
    case FileCause::FolderClosed:
        return u"Нет права открывать папку " + where + u".";
    case FileCause::IsFolder:
        if (opening)
            return u"Это папка, а не файл.";
        if (finishing)
            return u"В папке " + pages + u" вместо файла Begin.Htm лежит папка с тем же именем.";
        return u"Под этим именем уже есть папка.";
    case FileCause::NotRegularFile:
        if (opening)
            return u"Это не обычный файл, а канал, устройство или сокет: страничку из него не прочитать.";
        return u"Под этим именем на диске не обычный файл, а канал, устройство или сокет: страничку в него не записать.";
    case FileCause::NoReadRight:
        return u"Нет права читать этот файл.";
    case FileCause::FileReadOnly:
        // fileCause folds EACCES, EPERM and EROFS into this one cause, so the errno value is what
        // still tells a read-only disk and a protected file from a plain lack of rights, which is
        // the sentence left for the rest.
        if (p.systemError == EROFS)
            return u"Файл лежит на диске, который открыт только для чтения.";
        if (p.systemError == EPERM)
            return u"Файл защищён от изменений: записывать в него нельзя никому, даже владельцу.";
        return u"Файл только для чтения: нет права записывать в него.";
    case FileCause::FolderReadOnly: {
        const std::u16string named = finishing ? u"Папка " + pages : u"Папка " + where;
        if (p.systemError == EROFS)
            return named + u" лежит на диске, который открыт только для чтения.";
        if (p.systemError == EPERM)
            return named + u" защищена от изменений: новые файлы в ней создавать нельзя.";
        // This sentence needs the folder in another grammatical case, so it cannot start from
        // `named` as the two above do.
        return (finishing ? u"В папку " + pages : u"В папку " + where) + u" нельзя записывать: нет права создавать в ней файлы.";
    }
    case FileCause::DiskFull:
        if (p.systemError == EDQUOT)
            return u"Вы заняли всё место на диске, которое вам отведено.";
        return u"На диске не осталось свободного места.";
    case FileCause::NameRefused:
        // EILSEQ and EINVAL reach this cause as well as ENAMETOOLONG; they get the sentence about
        // a refused character.
        if (p.systemError == ENAMETOOLONG)
            return u"Имя файла слишком длинное для этого диска.";
        return u"Диск не принимает такое имя файла: в нём есть знак, которого в именах файлов здесь быть не может.";
    case FileCause::TooLarge:
        // The sizes are filled in only where the program itself worked them out; after a bare
        // errno `needed` is 0 and the sentence goes without numbers. The need is rounded up and
        // the free memory down so that the two do not look equal: 1580 bytes needed against 1550
        // free reads 1,6 against 1,5 КБ, where rounding to the nearest would show 1,5 for both.
        if (p.needed > 0)
            return u"Файл слишком велик: вместе с его строками ему нужно " + byteCountText(p.needed, Rounding::Up) +
                   u" памяти, а свободно " + byteCountText(p.available, Rounding::Down) + u".";
        return u"Файл слишком велик для оставшейся памяти.";
    case FileCause::LinkLoop:
        return u"Ссылки в пути к файлу ведут по кругу и ни к какому файлу не приводят.";
    case FileCause::NoCopyOfOldFile:
        return u"Этот файл можно переписать только на месте, а копию прежнего файла, без которой редактор "
               u"этого не делает, сохранить не удалось: в служебной папке редактора нет места или её нельзя создать.";
    case FileCause::ChangedMeanwhile:
        return u"Пока страничка записывалась, на месте файла появился другой.";
    // Leaves the switch for the sentence built from the errno value below. The switch has no
    // default label, so a compiler that checks enum switches can point out a newly added cause.
    case FileCause::Unknown:
        break;
    }
    // Zero means that no system error was recorded, so there is no name to show.
    if (p.systemError == 0)
        return u"Система не сообщила, почему.";
    return u"Система сообщила об ошибке " + ascii(systemErrorName(p.systemError)) + u".";
}

// What to do: one sentence, for the command the user gave.
std::u16string remedyLine(const FileProblem& p, FileCommand command, std::u16string_view folder)
{
    // The end of a remedy: for finishing or previewing it names the command to repeat, otherwise
    // it is just the full stop. A sentence joined to it must therefore not bring a full stop of
    // its own, and neither must `elsewhere`.
    const std::u16string again = command == FileCommand::FinishPage ? u" и снова выберите «Файл → Закончить страничку»."
                                 : command == FileCommand::Preview  ? u" и снова прогоните страничку (F5)."
                                                                    : u".";
    const std::u16string elsewhere = u"Сохраните страничку под другим именем или в другую папку (Файл → Сохранить)";
    switch (p.cause) {
    case FileCause::FileMissing:
        if (command == FileCommand::Open)
            return u"Проверьте имя или выберите файл в окне «Файл → Открыть» (Ctrl+O).";
        return u"Сохраните страничку ещё раз (Файл → Сохранить).";
    // The remedy depends wholly on the command here: a start page needs its subfolder created, an
    // open needs another path, and a save or preview needs another folder.
    case FileCause::FolderMissing:
        switch (command) {
        case FileCommand::FinishPage:
            return u"Создайте в папке " + quoted(folder) + u" папку «Странички»" + again;
        case FileCommand::Open:
            return u"Проверьте путь к файлу или выберите файл в окне «Файл → Открыть» (Ctrl+O).";
        case FileCommand::Save:
            return u"Выберите в окне сохранения папку, которая есть, или сначала создайте эту.";
        case FileCommand::Preview:
            return u"Сохраните страничку в другую папку (Файл → Сохранить)" + again;
        }
        break;
    case FileCause::FolderClosed:
        if (command == FileCommand::Open)
            return u"Выберите файл в другой папке или попросите владельца папки открыть вам доступ к ней.";
        return u"Сохраните страничку в другую папку, например в свою домашнюю.";
    case FileCause::IsFolder:
        if (command == FileCommand::Open)
            return u"Откройте эту папку в окне «Файл → Открыть» и выберите в ней файл странички, например с окончанием .htm.";
        if (command == FileCommand::FinishPage)
            return u"Переименуйте или уберите эту папку" + again;
        return u"Выберите для странички другое имя.";
    case FileCause::NotRegularFile:
        if (command == FileCommand::Open)
            return u"Выберите файл странички, например с окончанием .htm.";
        return u"Выберите для странички другое имя.";
    case FileCause::NoReadRight:
        return u"Разрешите чтение в свойствах файла, если он ваш, или попросите его копию у владельца.";
    case FileCause::FileReadOnly:
        // The start page's file name is fixed, so advice to save under another name would not help
        // here; the way out is another folder with its own subfolder.
        if (command == FileCommand::FinishPage)
            return u"Разрешите запись в файл Begin.Htm или закончите страничку в другой папке: сначала сохраните её "
                   u"там и создайте рядом папку «Странички».";
        return elsewhere + (command == FileCommand::Preview ? again : u".");
    case FileCause::FolderReadOnly:
        if (command == FileCommand::FinishPage)
            return u"Сохраните страничку в папке, куда можно записывать (например, в своей домашней), создайте "
                   u"рядом с ней папку «Странички»" + again;
        return u"Сохраните страничку в другую папку, например в свою домашнюю" + again;
    // The last sentence promises that the old file is unchanged. It holds only while the code that
    // writes pages keeps the old bytes when the disk fills up, so the two must change together.
    case FileCause::DiskFull:
        return u"Освободите место на диске (удалите ненужные файлы, очистите корзину) или сохраните страничку на "
               u"другой диск. Прежний файл, если он был, не изменился.";
    case FileCause::NameRefused:
        if (command == FileCommand::Open)
            return u"Проверьте имя файла.";
        // One remedy answers both forms of this cause, the name that is too long and the one with
        // a refused character.
        return u"Выберите имя покороче и без знаков \\ / : * ? \" < > |, например «моя страничка.htm».";
    case FileCause::TooLarge:
        return u"Закройте другие программы, чтобы освободить память, или откройте файл поменьше. Страничка, "
               u"которая была в окне, осталась как была.";
    case FileCause::LinkLoop:
        return u"Выберите другое имя или исправьте ссылки.";
    case FileCause::NoCopyOfOldFile:
        return u"Освободите место в своей домашней папке или сохраните страничку под другим именем.";
    case FileCause::ChangedMeanwhile:
        return u"Сохраните страничку ещё раз (Файл → Сохранить).";
    case FileCause::Unknown:
        break;
    }
    // Reached when the cause is unknown: with nothing specific to mend, the advice is to retry the
    // command or go by way of another file or folder.
    switch (command) {
    case FileCommand::Open:
        return u"Попробуйте открыть файл ещё раз или откройте его копию из другой папки.";
    case FileCommand::Save:
        return u"Попробуйте сохранить страничку ещё раз или в другую папку.";
    case FileCommand::FinishPage:
        return u"Попробуйте закончить страничку ещё раз.";
    case FileCommand::Preview:
        return u"Попробуйте прогнать страничку ещё раз или сохраните её в другую папку.";
    }
    return {};
}

}  // namespace

// Joins the two sentences with one newline and adds none at the end, so a caller can put its own
// first line in front, as fileErrorText does.
std::u16string fileProblemLines(const FileProblem& problem, FileCommand command, std::u16string_view folder)
{
    return causeLine(problem, command, folder) + u"\n" + remedyLine(problem, command, folder);
}

std::u16string fileErrorText(std::u16string_view message, const FileProblem& problem, FileCommand command,
                             std::u16string_view folder)
{
    return withFullStop(message) + u"\n" + fileProblemLines(problem, command, folder);
}

std::u16string byteCountText(std::uint64_t bytes, Rounding rounding)
{
    static const char16_t* const units[] = {u"КБ", u"МБ", u"ГБ", u"ТБ", u"ПБ", u"ЭБ"};
    // Below 1024 the count is exact and `rounding` plays no part. The last two digits decide the
    // word form: 1022 takes "байта", while 1012 ends in 12 and takes "байт".
    if (bytes < 1024) {
        // 2, 3 and 4 take "байта" (and 22, 23, 24 …), but 12, 13 and 14 "байт", as every other number.
        const bool few = bytes % 10 >= 2 && bytes % 10 <= 4 && (bytes % 100 < 12 || bytes % 100 > 14);
        return ascii(std::to_string(bytes)) + (few ? u" байта" : u" байт");
    }
    // The unit whose count is below 1024 once rounded; then tenths of it, a whole number shown
    // without its ",0" and a number of 100 or more without tenths.
    std::size_t unit = 0;
    std::uint64_t size = 1024;  // bytes of the unit
    // Climbs one unit at a time while the whole count is still 1024 or more. The first test keeps
    // `unit` inside the table, and the last keeps the multiplication by 1024 from overflowing 64
    // bits.
    while (unit + 1 < std::size(units) && bytes / size >= 1024 && size <= UINT64_MAX / 1024) {
        size *= 1024;
        ++unit;
    }
    // Counted exactly, in tenths (or whole units, from 100 on) of the unit.
    using Wide = unsigned __int128;
    // Ten times a large 64-bit count no longer fits in 64 bits, hence the 128-bit type.
    const Wide count = Wide(bytes) * 10;
    // `step` is the number of tenth-bytes in one shown step: a tenth of the unit below 100 units,
    // a whole unit from there on. For 1536 bytes, 15360 / 1024 is 15, so the step is 1024 and the
    // result 1,5 КБ. For 154112 bytes the quotient is 1505, so the step is 10240, and rounding
    // gives 150 down or 151 up.
    const Wide step = count / size >= 1000 ? Wide(size) * 10 : Wide(size);
    const Wide steps = rounding == Rounding::Up     ? (count + step - 1) / step
                                    : rounding == Rounding::Down ? count / step
                                                                 : (count + step / 2) / step;
    // Brings both kinds of step back to tenths: `step / size` is 1 or 10, so 150 whole units
    // become 1500 tenths and show no decimal part.
    const auto tenths = static_cast<std::uint64_t>(steps * (step / size));
    std::u16string text = ascii(std::to_string(tenths / 10));
    if (tenths % 10 != 0)
        text += u"," + ascii(std::to_string(tenths % 10));
    return text + u" " + units[unit];
}

// Takes the last part of a path, cuts it at its first dot and lowers the ASCII capitals after the
// first letter: "/opt/MyAPP.v2.bin" gives "Myapp". A name that ends in a slash or starts with a
// dot gives an empty title.
std::string applicationTitle(std::string_view name)
{
    const auto slash = name.find_last_of('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const auto dot = name.find('.');
    std::string title(name.substr(0, dot));
    // Starts at 1 so that the first letter keeps its case; the size check also covers an empty
    // title. Bytes outside A to Z, including those of UTF-8 letters, pass through untouched.
    for (std::size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}

std::u16string withFullStop(std::u16string_view message)
{
    std::u16string out(message);
    if (out.empty())
        return out;
    // The test compares CP1251 codes: a last character up to '.' (a space, '!', ')', ',' or the
    // full stop itself) stays as it is, while letters, digits, '?' and a closing « » quote get a
    // full stop, as does a character for which the conversion returns a negative value. An empty
    // message has left earlier, since back() needs at least one character.
    const int byte = unicodeToCp1251(out.back());
    if (byte < 0 || byte > '.')
        out += u'.';
    return out;
}

std::u16string startHintText()
{
    return u"Новая страничка — Ctrl+N, открыть готовую — Ctrl+O, руководство — F1.";
}

std::u16string guideMissingText(std::u16string_view place)
{
    return u"Руководство не найдено: его нет там, куда его ставит установка программы (" + std::u16string(place) +
           u").\nУстановите программу заново, вместе с руководством.";
}

std::u16string guideNotOpenedText(std::u16string_view file)
{
    return u"Руководство не открылось: на этом компьютере не нашлось браузера, который бы его показал.\n"
           u"Откройте в любом браузере файл " + quoted(file) + u".";
}

// This goes with a save whose page is already written, so it warns about a power cut instead of
// offering a cause and a remedy.
std::u16string folderNotSyncedText(std::u16string_view message)
{
    return withFullStop(message) +
           u"\nСтраничка записана, но папка не сброшена на диск: при отключении питания запись может пропасть.";
}

std::u16string previewRefusalText(PreviewWay way, PreviewRefusal why)
{
    const bool run = way == PreviewWay::RunPage;
    // Any reason other than NoFile falls through to the long text about a file that was read only
    // in part.
    if (why == PreviewRefusal::NoFile)
        return run ? u"Чтобы прогнать этот файл, страницу нужно сначала сохранить..."
                   : u"Чтобы просмотреть этот файл, страницу нужно сначала сохранить...";
    // The explicit string is needed because the literal and the conditional after it are both
    // plain character pointers, which cannot be added.
    return std::u16string(
               u"Этот файл не похож на страничку: редактор прочитал из него только начало. Так бывает, когда "
               u"по ошибке открыта картинка или другой не текстовый файл или когда страничка записана в "
               u"двухбайтовой кодировке (UTF-16).\n"
               u"Ничего не записано: файл остался как был.\n"
               u"Откройте файл странички (с окончанием .htm). ") +
           (run ? u"Чтобы прогнать то, что загружено, его нужно сначала сохранить под новым именем (Файл → Сохранить)."
                : u"Чтобы просмотреть то, что загружено, его нужно сначала сохранить под новым именем (Файл → Сохранить).");
}

}  // namespace zentiro
