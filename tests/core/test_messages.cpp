// SPDX-License-Identifier: GPL-3.0-or-later
// The application's title, the full stop the error box adds to a message, the explanations below
// a failed read's or write's message, and the refusals of the preview.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "core/files/Messages.h"
#include "core/files/FileProblems.h"

using namespace zentiro;

// Holds the wording users read in message boxes to exact strings or to telling fragments, so a
// changed message has to be changed here too. Causes and errno values are handed in as plain data:
// no file is touched and no read or write has to fail. The pieces build on one another:
// fileErrorMessage gives a first line without a stop, withFullStop shows when one is added, and
// fileErrorText sets the stopped line above what fileProblemLines says. Byte counts are checked on
// their own, and sizes in the same form appear in the explanation of a file too large for memory.
TEST(Messages, ApplicationTitle)
{
    struct Case {
        std::string name;
        std::string title;
    };
    // The directory is dropped, then everything from the first dot of what is left; the first
    // character keeps its case and the rest become lower case. So ZenTiro.tar.gz is cut to ZenTiro
    // and shown as Zentiro, while zentiro stays as it is. The dot must be looked for in the last
    // part alone: in ./build.dir/zentiro the dots all belong to the directories.
    const Case cases[] = {
        {"zentiro", "zentiro"},
        {"ZENTIRO.EXE", "Zentiro"},
        {"/usr/local/bin/zentiro", "zentiro"},
        {"/opt/Apps/ZENTIRO.EXE", "Zentiro"},
        {"./build.dir/zentiro", "zentiro"},
        {"ZenTiro.tar.gz", "Zentiro"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applicationTitle(c.name), c.title) << c.name;
}

TEST(Messages, FullStopAfterACharacterThatSortsAfterIt)
{
    struct Case {
        std::u16string message;
        std::u16string shown;
    };
    // A stop is added when the last character's code is above that of the stop, 0x2E. The slash is
    // 0x2F, so "a/" gets one; the hyphen (0x2D), comma (0x2C), exclamation mark (0x21) and blank
    // (0x20) lie below and get none. A message already ending in a stop is equal, not above, so it
    // gets no second one. An empty message has no last character and stays empty.
    const Case cases[] = {
        {u"Stream write error", u"Stream write error."},
        {u"Cannot open file /tmp/page.htm", u"Cannot open file /tmp/page.htm."},
        {u"Cannot create file Странички/Begin.Htm", u"Cannot create file Странички/Begin.Htm."},
        {u"Ошибка", u"Ошибка."},
        {u"file 12", u"file 12."},
        {u"a/", u"a/."},
        {u"done.", u"done."},
        {u"done!", u"done!"},
        {u"done ", u"done "},
        {u"a,", u"a,"},
        {u"a-", u"a-"},
        {u"", u""},
        // Outside the code page the character is written as a reference, which ends in ";".
        {u"日", u"日."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withFullStop(c.message), c.shown);
}

TEST(Messages, FileErrorMessages)
{
    // Only the two messages that speak of a file carry the name; a failed stream write leaves it
    // out, and None gives an empty string. The stop is absent here because it is added later, when
    // the text of the box is made.
    EXPECT_EQ(fileErrorMessage(FileError::CannotOpen, "/tmp/a.htm"), "Cannot open file /tmp/a.htm");
    EXPECT_EQ(fileErrorMessage(FileError::CannotCreate, "x"), "Cannot create file x");
    EXPECT_EQ(fileErrorMessage(FileError::StreamWriteError, "x"), "Stream write error");
    EXPECT_EQ(fileErrorMessage(FileError::None, "x"), "");
}

TEST(Messages, PreviewRefusals)
{
    // The two ways in share this sentence but for its verb, which names what the user was trying
    // to do: run the page or view it.
    EXPECT_EQ(previewRefusalText(PreviewWay::RunPage, PreviewRefusal::NoFile),
              u"Чтобы прогнать этот файл, страницу нужно сначала сохранить...");
    EXPECT_EQ(previewRefusalText(PreviewWay::BrowserTab, PreviewRefusal::NoFile),
              u"Чтобы просмотреть этот файл, страницу нужно сначала сохранить...");
    // A file cut short: the box says in plain words that it does not look like a page, what it
    // may be, that nothing was written and what to do, for either way in; and nothing of bytes.
    for (PreviewWay way : {PreviewWay::RunPage, PreviewWay::BrowserTab}) {
        const std::u16string text = previewRefusalText(way, PreviewRefusal::FileCutShort);
        EXPECT_NE(text.find(u"не похож на страничку"), std::u16string::npos);
        EXPECT_NE(text.find(u"картинка"), std::u16string::npos);
        EXPECT_NE(text.find(u"двухбайтовой кодировке"), std::u16string::npos);
        // The line breaks on both sides are part of the search, so this sentence must stand on a
        // line of its own.
        EXPECT_NE(text.find(u"\nНичего не записано: файл остался как был.\n"), std::u16string::npos);
        EXPECT_NE(text.find(u"сохранить под новым именем (Файл → Сохранить)."), std::u16string::npos);
        // A stem is searched for, so the word for zero is caught whatever its ending.
        EXPECT_EQ(text.find(u"нулев"), std::u16string::npos);
        EXPECT_NE(text, previewRefusalText(way, PreviewRefusal::NoFile));
    }
    // The loop above asks the same of both ways; the verb is what tells them apart, so one text
    // without it for both would fail here.
    EXPECT_NE(previewRefusalText(PreviewWay::RunPage, PreviewRefusal::FileCutShort).find(u"прогнать"),
              std::u16string::npos);
    EXPECT_NE(previewRefusalText(PreviewWay::BrowserTab, PreviewRefusal::FileCutShort).find(u"просмотреть"),
              std::u16string::npos);
}

// Each cause a user meets, explained for the command that met it: what happened, then what to do.
TEST(Messages, FileProblemExplanations)
{
    struct Case {
        FileProblem problem;
        FileCommand command;
        std::u16string lines;
    };
    // For FinishPage this is the folder that holds «Странички», not «Странички» itself, and the
    // messages name one inside the other. For the other commands it is the folder of the file
    // itself.
    const std::u16string_view folder = u"/home/anna/Мой сайт";
    // The error number picks the wording within a cause: DiskFull means no free space for ENOSPC
    // but a used-up allotment for EDQUOT, and Unknown names EIO but says the system gave no reason
    // for 0. The command mainly steers the advice after the line break, though Save and Preview
    // share it for DiskFull. In the first TooLarge row the last two values are the bytes needed
    // and the bytes free, shown as 40 and 3 ГБ; the shifts are done in 64 bits because 40 << 30
    // does not fit a 32-bit int. The ENOMEM row gives no sizes, and its text has no numbers.
    const Case cases[] = {
        {{FileCause::FolderMissing, ENOENT}, FileCommand::FinishPage,
         u"Папки «Странички» в папке «/home/anna/Мой сайт» нет, а начальная страничка записывается в неё.\n"
         u"Создайте в папке «/home/anna/Мой сайт» папку «Странички» и снова выберите «Файл → Закончить страничку»."},
        {{FileCause::FolderMissing, ENOENT}, FileCommand::Save,
         u"Папки «/home/anna/Мой сайт» нет.\n"
         u"Выберите в окне сохранения папку, которая есть, или сначала создайте эту."},
        {{FileCause::FolderMissing, ENOTDIR}, FileCommand::Open,
         u"Папки «/home/anna/Мой сайт» нет.\n"
         u"Проверьте путь к файлу или выберите файл в окне «Файл → Открыть» (Ctrl+O)."},
        {{FileCause::FolderMissing, ENOENT}, FileCommand::Preview,
         u"Папки «/home/anna/Мой сайт», в которой лежал файл странички, больше нет.\n"
         u"Сохраните страничку в другую папку (Файл → Сохранить) и снова прогоните страничку (F5)."},
        {{FileCause::FolderReadOnly, EACCES}, FileCommand::Save,
         u"В папку «/home/anna/Мой сайт» нельзя записывать: нет права создавать в ней файлы.\n"
         u"Сохраните страничку в другую папку, например в свою домашнюю."},
        {{FileCause::FolderReadOnly, EROFS}, FileCommand::Save,
         u"Папка «/home/anna/Мой сайт» лежит на диске, который открыт только для чтения.\n"
         u"Сохраните страничку в другую папку, например в свою домашнюю."},
        {{FileCause::FolderReadOnly, EPERM}, FileCommand::FinishPage,
         u"Папка «Странички» в папке «/home/anna/Мой сайт» защищена от изменений: новые файлы в ней создавать "
         u"нельзя.\nСохраните страничку в папке, куда можно записывать (например, в своей домашней), создайте рядом "
         u"с ней папку «Странички» и снова выберите «Файл → Закончить страничку»."},
        {{FileCause::FileReadOnly, EACCES}, FileCommand::Save,
         u"Файл только для чтения: нет права записывать в него.\n"
         u"Сохраните страничку под другим именем или в другую папку (Файл → Сохранить)."},
        {{FileCause::FileReadOnly, EPERM}, FileCommand::Preview,
         u"Файл защищён от изменений: записывать в него нельзя никому, даже владельцу.\n"
         u"Сохраните страничку под другим именем или в другую папку (Файл → Сохранить) и снова прогоните "
         u"страничку (F5)."},
        {{FileCause::FileReadOnly, EROFS}, FileCommand::FinishPage,
         u"Файл лежит на диске, который открыт только для чтения.\n"
         u"Разрешите запись в файл Begin.Htm или закончите страничку в другой папке: сначала сохраните её там и "
         u"создайте рядом папку «Странички»."},
        {{FileCause::DiskFull, ENOSPC}, FileCommand::Save,
         u"На диске не осталось свободного места.\n"
         u"Освободите место на диске (удалите ненужные файлы, очистите корзину) или сохраните страничку на другой "
         u"диск. Прежний файл, если он был, не изменился."},
        {{FileCause::DiskFull, EDQUOT}, FileCommand::Preview,
         u"Вы заняли всё место на диске, которое вам отведено.\n"
         u"Освободите место на диске (удалите ненужные файлы, очистите корзину) или сохраните страничку на другой "
         u"диск. Прежний файл, если он был, не изменился."},
        {{FileCause::NameRefused, EINVAL}, FileCommand::Save,
         u"Диск не принимает такое имя файла: в нём есть знак, которого в именах файлов здесь быть не может.\n"
         u"Выберите имя покороче и без знаков \\ / : * ? \" < > |, например «моя страничка.htm»."},
        {{FileCause::NameRefused, ENAMETOOLONG}, FileCommand::Open,
         u"Имя файла слишком длинное для этого диска.\nПроверьте имя файла."},
        {{FileCause::FileMissing, ENOENT}, FileCommand::Open,
         u"Файла с таким именем в папке «/home/anna/Мой сайт» нет.\n"
         u"Проверьте имя или выберите файл в окне «Файл → Открыть» (Ctrl+O)."},
        {{FileCause::IsFolder}, FileCommand::Open,
         u"Это папка, а не файл.\n"
         u"Откройте эту папку в окне «Файл → Открыть» и выберите в ней файл странички, например с окончанием .htm."},
        {{FileCause::IsFolder}, FileCommand::Save, u"Под этим именем уже есть папка.\nВыберите для странички другое имя."},
        {{FileCause::IsFolder}, FileCommand::FinishPage,
         u"В папке «Странички» в папке «/home/anna/Мой сайт» вместо файла Begin.Htm лежит папка с тем же именем.\n"
         u"Переименуйте или уберите эту папку и снова выберите «Файл → Закончить страничку»."},
        {{FileCause::NotRegularFile}, FileCommand::Open,
         u"Это не обычный файл, а канал, устройство или сокет: страничку из него не прочитать.\n"
         u"Выберите файл странички, например с окончанием .htm."},
        {{FileCause::NotRegularFile}, FileCommand::Save,
         u"Под этим именем на диске не обычный файл, а канал, устройство или сокет: страничку в него не "
         u"записать.\nВыберите для странички другое имя."},
        {{FileCause::TooLarge, 0, std::uint64_t(40) << 30, std::uint64_t(3) << 30}, FileCommand::Open,
         u"Файл слишком велик: вместе с его строками ему нужно 40 ГБ памяти, а свободно 3 ГБ.\n"
         u"Закройте другие программы, чтобы освободить память, или откройте файл поменьше. Страничка, которая "
         u"была в окне, осталась как была."},
        {{FileCause::TooLarge, ENOMEM}, FileCommand::Open,
         u"Файл слишком велик для оставшейся памяти.\n"
         u"Закройте другие программы, чтобы освободить память, или откройте файл поменьше. Страничка, которая "
         u"была в окне, осталась как была."},
        {{FileCause::NoReadRight, EACCES}, FileCommand::Open,
         u"Нет права читать этот файл.\n"
         u"Разрешите чтение в свойствах файла, если он ваш, или попросите его копию у владельца."},
        {{FileCause::FolderClosed, EACCES}, FileCommand::Open,
         u"Нет права открывать папку «/home/anna/Мой сайт».\n"
         u"Выберите файл в другой папке или попросите владельца папки открыть вам доступ к ней."},
        {{FileCause::LinkLoop, ELOOP}, FileCommand::Save,
         u"Ссылки в пути к файлу ведут по кругу и ни к какому файлу не приводят.\n"
         u"Выберите другое имя или исправьте ссылки."},
        {{FileCause::NoCopyOfOldFile}, FileCommand::Save,
         u"Этот файл можно переписать только на месте, а копию прежнего файла, без которой редактор этого не "
         u"делает, сохранить не удалось: в служебной папке редактора нет места или её нельзя создать.\n"
         u"Освободите место в своей домашней папке или сохраните страничку под другим именем."},
        {{FileCause::ChangedMeanwhile}, FileCommand::Save,
         u"Пока страничка записывалась, на месте файла появился другой.\n"
         u"Сохраните страничку ещё раз (Файл → Сохранить)."},
        {{FileCause::Unknown, EIO}, FileCommand::Save,
         u"Система сообщила об ошибке EIO.\nПопробуйте сохранить страничку ещё раз или в другую папку."},
        {{FileCause::Unknown, EIO}, FileCommand::Open,
         u"Система сообщила об ошибке EIO.\n"
         u"Попробуйте открыть файл ещё раз или откройте его копию из другой папки."},
        {{FileCause::Unknown, 0}, FileCommand::FinishPage,
         u"Система не сообщила, почему.\nПопробуйте закончить страничку ещё раз."},
    };
    for (const Case& c : cases) {
        // Several rows share a cause, so this number narrows a failure to a group of rows; the
        // compared texts tell which one it was.
        SCOPED_TRACE(static_cast<int>(c.problem.cause));
        EXPECT_EQ(fileProblemLines(c.problem, c.command, folder), c.lines);
    }
}

// The whole box: the usual first line with its full stop, then the explanation.
TEST(Messages, FileErrorTextKeepsTheFirstLine)
{
    const std::u16string text = fileErrorText(u"Cannot create file Странички/Begin.Htm",
                                              {FileCause::FolderMissing, ENOENT}, FileCommand::FinishPage, u"/tmp/site");
    // The expected tail comes from fileProblemLines itself, so this checks the joining and the
    // arguments passed on; the wording is held by the table of explanations.
    EXPECT_EQ(text, u"Cannot create file Странички/Begin.Htm.\n" +
                        fileProblemLines({FileCause::FolderMissing, ENOENT}, FileCommand::FinishPage, u"/tmp/site"));
    // Eighteen characters of message, the stop and the line break make twenty, so the cut ends
    // just before the explanation.
    EXPECT_EQ(fileErrorText(u"Stream write error", {FileCause::DiskFull, ENOSPC}, FileCommand::Save, u"/")
                  .substr(0, 20),
              u"Stream write error.\n");
}

TEST(Messages, ByteCounts)
{
    struct Case {
        std::uint64_t bytes;
        // The direction matters when a size is not a round one. UINT64_MAX is one byte short of 16
        // ЭБ, so Down gives 15,9 and Up gives 16; a rounding sum done in 64 bits could wrap there
        // to a small number.
        Rounding rounding;
        std::u16string text;
    };
    constexpr std::uint64_t MiB = std::uint64_t(1) << 20;
    // Below 1024 the count is exact and the noun agrees with it: 3 and 1022 take байта, while 12
    // takes байт although it ends in 2. Larger units go by 1024 and are chosen before rounding, so
    // one byte under a MiB is 1023.999 КБ and shows as 1024 КБ, not 1 МБ. Small values keep one
    // decimal after a comma, dropped when it is zero: 4 МБ and 40 bytes is 4 to the nearest but
    // 4,1 upwards. At 164 МБ the step is a whole unit, so one byte more goes up to 165.
    const Case cases[] = {
        {0, Rounding::Nearest, u"0 байт"},
        {1, Rounding::Nearest, u"1 байт"},
        {3, Rounding::Nearest, u"3 байта"},
        {12, Rounding::Nearest, u"12 байт"},
        {800, Rounding::Nearest, u"800 байт"},
        {1022, Rounding::Up, u"1022 байта"},
        {1024, Rounding::Nearest, u"1 КБ"},
        {1536, Rounding::Nearest, u"1,5 КБ"},
        {64 * 1024, Rounding::Nearest, u"64 КБ"},
        {MiB - 1, Rounding::Nearest, u"1024 КБ"},
        {4 * MiB + 40, Rounding::Nearest, u"4 МБ"},
        {4 * MiB + 40, Rounding::Up, u"4,1 МБ"},
        {4 * MiB, Rounding::Up, u"4 МБ"},
        {4 * MiB - 1, Rounding::Down, u"3,9 МБ"},
        {164 * MiB + 1, Rounding::Up, u"165 МБ"},
        {164 * MiB + 1, Rounding::Down, u"164 МБ"},
        {std::uint64_t(3) << 29, Rounding::Nearest, u"1,5 ГБ"},
        {std::uint64_t(40) << 30, Rounding::Up, u"40 ГБ"},
        {std::uint64_t(123) << 30, Rounding::Nearest, u"123 ГБ"},
        {std::uint64_t(2) << 40, Rounding::Nearest, u"2 ТБ"},
        {UINT64_MAX, Rounding::Down, u"15,9 ЭБ"},
        {UINT64_MAX, Rounding::Up, u"16 ЭБ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(byteCountText(c.bytes, c.rounding), c.text) << c.bytes;
}
