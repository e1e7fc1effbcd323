// SPDX-License-Identifier: GPL-3.0-or-later
// What the listeners of the page lines are told while changes are held back as one.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/page/PageLines.h"
#include "tests/core/PageMirror.h"

using zentiro::PageLines;
using zentiro::test::Mirror;

// Changes made while a OneChange lives reach the listeners as one change, told when it ends, of a
// stretch that holds them all: a copy kept by that change alone matches the page.
TEST(PageLines, ChangesHeldInOneChangeAreToldOnceAndCoverThemAll)
{
    using Step = void (*)(PageLines&);
    struct Case {
        const char* name;
        // A plain function pointer is enough, since no step captures anything and the page comes
        // in as the argument.
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"a load and its closing lines emptied",
         {[](PageLines& p) { p.setText("<HTML>\r\nx\r\n</HTML>\r\n</HTML>"); },
          [](PageLines& p) { p.emptyLinesEqualTo("</HTML>"); }}},
        {"lines added at the end, then one before them emptied",
         {[](PageLines& p) { p.appendLine("a\r\nb"); }, [](PageLines& p) { p.appendLine("c"); },
          [](PageLines& p) { p.emptyLine(1); }}},
        {"an edit inside a line and a change far below it",
         {[](PageLines& p) {
              p.replaceText({2, 1}, {2, 2}, {"typed"});
          },
          [](PageLines& p) {
              p.replacePieces(7, 1, {"one", "two"});
          }}},
        {"a change above the stretch held before",
         {[](PageLines& p) { p.replacePieces(6, 2, {"q"}); }, [](PageLines& p) { p.replacePieces(1, 1, {}); }}},
        {"lines taken out and an undo", {[](PageLines& p) { p.purgeEmptyLines(); }, [](PageLines& p) { p.undo(); }}},
        {"a line broken in two", {[](PageLines& p) {
             p.replaceText({3, 0}, {4, 0}, {"x", "y", ""});
         }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageLines p;
        p.setText("l0\r\nline 1\r\n\r\nline 3\r\n\r\n\r\nline 6\r\nline 7\r\nline 8");
        Mirror mirror(p);
        // The load came before the mirror was added, so the mirror needs this starting copy to
        // apply later changes to.
        mirror.pieces = p.pieces();
        p.addListener(&mirror);
        {
            const PageLines::OneChange held(p);
            for (Step step : c.steps)
                step(p);
            // Checked inside the block, because leaving it destroys held and that is when the
            // listeners are told.
            EXPECT_EQ(mirror.told, 0);
        }
        EXPECT_EQ(mirror.told, 1);
        EXPECT_EQ(mirror.pieces, p.pieces());
        // The mirror is declared after the page and so destroyed before it; it leaves the page's
        // listeners first.
        p.removeListener(&mirror);
    }
}

TEST(PageLines, ChangesHeldInOneChangeAreToldAsOneInAnyOrder)
{
    // The fixed seed gives the same steps on each run, so a failing round can be repeated.
    std::mt19937 random(2024);
    PageLines p;
    p.setText("a\r\nb\r\n\r\nc\r\nd");
    Mirror mirror(p);
    mirror.pieces = p.pieces();
    p.addListener(&mirror);
    for (int round = 0; round < 300; ++round) {
        const int told = mirror.told;
        {
            const PageLines::OneChange held(p);
            const PageLines::OneChange inner(p);  // they nest: only the outer one tells
            // Counting down to 0 inclusive makes one to four steps a round.
            for (int step = static_cast<int>(random() % 4); step >= 0; --step) {
                // Read again for each step, as the step before may have added or removed lines.
                const std::size_t n = p.count();
                const std::size_t at = random() % n, len = random() % 3;
                switch (random() % 5) {
                case 0:
                    p.appendLine(random() % 2 ? "x\r\ny" : "z");
                    break;
                case 1:
                    p.emptyLine(static_cast<long long>(at));
                    break;
                case 2:
                    // The count is cut at the page's end: with n = 5, at = 4 and len = 2, one line
                    // is replaced. Zero to two new lines make this an insertion, a removal or a
                    // replacement.
                    p.replacePieces(at, std::min(len, n - at), std::vector<std::string>(random() % 3, "r"));
                    break;
                case 3:
                    p.replaceText({at, 0}, {std::min(at + len, n - 1), 0}, {"t", "u"});
                    break;
                default:
                    p.purgeEmptyLines();
                    break;
                }
            }
        }
        // At most one, not exactly one: the steps of a round may leave the page as it was. The
        // comparison below still catches a change that was not told.
        ASSERT_LE(mirror.told, told + 1) << round;
        ASSERT_EQ(mirror.pieces, p.pieces()) << round;
    }
    p.removeListener(&mirror);
}
