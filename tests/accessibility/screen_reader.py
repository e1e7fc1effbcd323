# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program as a screen reader and a keyboard-only user meet it, on a display with the
desktop's accessibility bus (run by with_bus.sh): the Python AT-SPI client reads the code view's
text and caret after typing, after a dialog's OK and after undo, and lists every dialog's controls
(none without a name, none named like a designer's object); keys pressed with xdotool open three
element dialogs from the menus, fill and confirm them, undo one and save the page.

    with_bus.sh python3 screen_reader.py PROGRAM
"""

import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi

PROGRAM = sys.argv[1]
TITLE = "Редактор сайтов"
DESIGNER_NAME = re.compile(r"^[A-Za-z_]+[0-9]+$")  # Edit1, SpeedButton2
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_GROUPING, pyatspi.ROLE_LABEL, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TOGGLE_BUTTON,
}


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30).stdout.strip()


def keys(*names):
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.15)


def type_text(text):
    xdotool("type", "--delay", "30", text)
    time.sleep(0.2)


def wait_until(condition, seconds=10.0, what="a condition"):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = condition()
            if value:
                return value
        except Exception:  # the tree changes under the client while windows come and go
            pass
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from descendants(node.getChildAtIndex(i), depth + 1)


class Program:
    def __init__(self):
        self.folder = tempfile.mkdtemp()
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(self.folder, "state"), LC_ALL="C.UTF-8")
        self.process = subprocess.Popen([PROGRAM], cwd=self.folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = xdotool("search", "--sync", "--onlyvisible", "--name", TITLE).split()[0]
        xdotool("windowactivate", "--sync", window)
        self.app = wait_until(self.find_app, 20, "the program on the accessibility bus")
        # The controls get their names once the first frame is out: before that the window may
        # not take keys yet (slow under the sanitizers, or with the machine busy).
        self.code_view()

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "zentiro" and app.get_process_id() == self.process.pid:
                return app
        return None

    def end(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()

    def code_view(self):
        return wait_until(lambda: next((n for n in descendants(self.app)
                                        if n.getRole() == pyatspi.ROLE_TEXT and n.name == "Код странички"), None),
                          10, "the code view")

    def text(self):
        view = self.code_view().queryText()
        return view.getText(0, -1), view.caretOffset

    def window_named(self, title):
        return wait_until(lambda: next((n for n in descendants(self.app)
                                        if n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME,
                                                           pyatspi.ROLE_WINDOW) and n.name == title
                                        and n.getState().contains(pyatspi.STATE_SHOWING)), None),
                          10, "the window «%s»" % title)

    def focus_code_view(self):
        for _ in range(8):
            if self.code_view().getState().contains(pyatspi.STATE_FOCUSED):
                return
            keys("Tab")
        raise AssertionError("Tab does not reach the code view")


def spoken_name(node):
    """What a reader says a control is: its name, or for a combo box (whose name is its text) the
    name of what labels it."""
    if node.getRole() == pyatspi.ROLE_COMBO_BOX:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets():
                return relation.getTarget(0).name
        return ""
    return node.name


# The element dialogs and the line-removal dialog, each with the keys that open it and its title.
DIALOGS = [
    (("alt+Cyrillic_te", "Cyrillic_es"), "Меню создания строки:"),
    (("alt+Cyrillic_en", "Cyrillic_tse"), "Меню цвета фона:"),
    (("alt+Cyrillic_en", "Cyrillic_er"), "Меню рисунка фона:"),
    (("alt+Cyrillic_de", "Cyrillic_es"), None),
    (("alt+Cyrillic_de", "Cyrillic_ka"), None),
    (("alt+Cyrillic_el", "Cyrillic_te"), "Меню гипер текста:"),
    (("alt+Cyrillic_el", "Cyrillic_ka"), None),
    (("alt+Cyrillic_ka", "Cyrillic_es"), None),
    (("alt+Cyrillic_be", "Cyrillic_te"), None),
    (("alt+Cyrillic_be", "Cyrillic_ghe"), "Меню горизонтальной линии:"),
    (("alt+Cyrillic_es", "Cyrillic_u"), "Меню удаления строк кода программы:"),
]


def new_page(program):
    """Ctrl+N until the code view shows a new page: a key sent while the window was still coming
    up is lost, and a second new page does no harm."""
    for _ in range(3):
        keys("ctrl+n")
        try:
            return wait_until(lambda: program.text()[0] == "<HTML>\n" and program.text(), 20, "a new page")
        except AssertionError:
            pass
    raise AssertionError("timed out waiting for a new page")


def active_dialog(program):
    """The dialog the keys opened: the one window of the program shown besides the editor."""
    def find():
        for node in descendants(program.app):
            if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW) \
                    and TITLE not in (node.name or "") and node.getState().contains(pyatspi.STATE_ACTIVE):
                return node
        return None
    return wait_until(find, 10, "a dialog")


def test_the_code_view_reads_after_typing_a_dialog_and_undo(program):
    text, caret = new_page(program)
    assert text == "<HTML>\n", repr(text)
    keys("alt+Cyrillic_es", "Cyrillic_es")  # Строки Кода → Смешаный режим: typing and the dialogs
    program.focus_code_view()
    keys("End")
    type_text("ab")
    text, caret = wait_until(lambda: "ab" in program.text()[0] and program.text(), 10, "the typed text")
    assert text == "<HTML>ab\n", repr(text)
    assert caret == len("<HTML>ab"), caret

    keys("alt+Cyrillic_te", "Cyrillic_es")  # Текст → Создать строку
    program.window_named("Меню создания строки:")
    type_text("Hello")
    keys("Return")
    text, caret = wait_until(lambda: "Hello" in program.text()[0] and program.text(), 10, "the dialog's lines")
    assert text.startswith("<HTML>ab\n") and "Hello" in text, repr(text)
    assert 0 <= caret <= len(text), caret

    keys("ctrl+z")  # wherever the focus is after the dialog
    text, caret = wait_until(lambda: "Hello" not in program.text()[0] and program.text(), 10, "the undo")
    assert text == "<HTML>ab\n", repr(text)
    assert 0 <= caret <= len(text), caret


def test_every_dialog_names_its_controls(program):
    new_page(program)
    problems = []
    for opening, title in DIALOGS:
        keys(*opening)
        dialog = program.window_named(title) if title else active_dialog(program)
        controls = [n for n in descendants(dialog) if n.getRole() in CONTROL_ROLES]
        assert controls, "no controls in " + dialog.name
        for node in controls:
            if node.getRole() == pyatspi.ROLE_LABEL and not node.name:
                continue  # a label that shows nothing says nothing
            name = spoken_name(node)
            where = "%s: %s «%s»" % (dialog.name, node.getRoleName(), name)
            if not name.strip():
                problems.append("no name: " + where)
            elif DESIGNER_NAME.match(name):
                problems.append("a designer's name: " + where)
        keys("Escape")
        wait_until(lambda: not dialog.getState().contains(pyatspi.STATE_SHOWING), 10, "the dialog closed")
    assert not problems, "\n".join(problems)


def test_three_dialogs_by_keyboard_alone_then_undo_and_save(program):
    new_page(program)
    keys("alt+Cyrillic_te", "Cyrillic_es")  # Текст → Создать строку
    program.window_named("Меню создания строки:")
    type_text("Keyboard")
    keys("Return")
    wait_until(lambda: "Keyboard" in program.text()[0], 10, "the text line")
    keys("alt+Cyrillic_en", "Cyrillic_tse")  # Фон → Цвет фона
    program.window_named("Меню цвета фона:")
    type_text("Red")
    keys("Return")
    wait_until(lambda: "BgColor" in program.text()[0], 10, "the background")
    keys("alt+Cyrillic_be", "Cyrillic_ghe")  # Таблица → Создать горизонтальную линию
    program.window_named("Меню горизонтальной линии:")
    keys("Return")
    wait_until(lambda: "<HR" in program.text()[0], 10, "the horizontal line")
    keys("ctrl+z")
    text = wait_until(lambda: "<HR" not in program.text()[0] and program.text()[0], 10, "the undo")
    assert "Keyboard" in text and '<Body BgColor="Red">' in text, repr(text)

    keys("ctrl+s")
    type_text("keys.htm")
    keys("Return")
    saved = os.path.join(program.folder, "keys.htm")
    page = wait_until(lambda: os.path.exists(saved) and open(saved, "rb").read(), 10, "the saved page")
    assert b"Keyboard" in page and b'<Body BgColor="Red">' in page and b"<HR" not in page, page


def main():
    tests = [test_the_code_view_reads_after_typing_a_dialog_and_undo, test_every_dialog_names_its_controls,
             test_three_dialogs_by_keyboard_alone_then_undo_and_save]
    passed = failed = 0
    for test in tests:
        # Keys go through the X server to a real window: on a busy machine one can come before the
        # window takes it. A case that fails is tried once more with a new program, and fails only
        # if it fails again.
        for attempt in (1, 2):
            program = Program()
            try:
                test(program)
                passed += 1
                print("PASS", test.__name__)
                break
            except Exception as error:  # noqa: BLE001 - every failure is reported, then the next test runs
                print("FAIL" if attempt == 2 else "RETRY", test.__name__, "-", error)
                if attempt == 2:
                    failed += 1
            finally:
                program.end()
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
