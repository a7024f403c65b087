"""Pressing the button of a program that lacks the picture resource reports
it in the modal error dialog, captioned with the application title (the test
program runs under the shipped program's file name), drawn, given the focus,
and the main window's child: its owner under X11 (and Windows's owner, under Wine), its
xdg_toplevel's parent under Wayland. Closed with Enter, it gives the focus
back to the main window, and the next press shows it again. While it is up, a
click on the main window's button shows no second dialog. Asked to end from
outside then (SIGTERM; on Windows, the end of the session), the program ends
with status 0 and nothing on standard error. (The dialog's text is the widget
tests' to check: a message box cannot be read from outside.)"""

import re

import pytest

from harness import protocol, wait
from harness.pictures import LAYOUT

SERVERS = ("x11", "sway", "mutter", "wine")
CAPTION = "Picturedemo"
# Long enough for a queued click to have raised its dialog.
SETTLE = 1


def owner(server, dialog):
    """The window the dialog names as its owner: the X window id, or the
    xdg_toplevel id as the program's protocol log gives it."""
    if server.windowing == "X11":
        found = re.search(r"window id # (0x[0-9a-f]+)", server.x("xprop", "-id", str(dialog.handle), "WM_TRANSIENT_FOR"))
        return int(found[1], 16) if found else None
    session = protocol.Session(dialog.program.raw_stderr.splitlines())
    return session.shown(CAPTION)[-1].parent


def toplevel_id(server, window, title):
    if server.windowing == "X11":
        return window.handle
    return protocol.Session(window.program.raw_stderr.splitlines()).shown(title)[-1].id


@pytest.fixture
def without_picture(launch, test_program):
    program = launch(test_program("PictureDemoWithoutPicture"), {"WAYLAND_DEBUG": "client"})
    return program, program.window()


@pytest.mark.parametrize("how", ["pointer", "Return", "space"])
def test_press_shows_the_modal_dialog(server, without_picture, how):
    program, form = without_picture
    # Where mutter placed the main window, found while nothing covers it.
    corner = server.find(form) if server.name == "mutter" else None
    for round in (1, 2):
        form.press(how)
        dialog = program.window(CAPTION)
        assert owner(server, dialog) == toplevel_id(server, form, "Form1"), "the dialog is not the main window's child"
        assert len(dialog.screenshot(f"dialog{round}").colours()) > 10, "the dialog is not drawn"
        if round == 1:
            program.key("Return")
            dialog.wait_gone()
            form.wait_focused()
    # Modal: the main window's button takes no click while the dialog is up.
    # Where the pointer lands depends on the server: on the button, on the
    # dialog where it covers the button, or nowhere where the compositor keeps
    # the pointer from a window whose modal dialog is up (mutter 48).
    if server.name == "mutter":
        client = server.decorations(form)
        server.point_at(corner[0] + client.x + LAYOUT.button.centre[0], corner[1] + client.y + LAYOUT.button.centre[1])
        server.seat("click")
    else:
        form.press_button()
    assert wait.within(SETTLE, lambda: len(server.windows(program, CAPTION)) > 1) is None, \
        "a click on the main window showed a second dialog"
    program.end()
    program.ends_quietly()


@pytest.mark.servers("x11", "wine")
def test_keys_and_clicks_each_show_it_once(server, without_picture, started):
    # Each click of the button, by mouse or by key, shows the dialog once;
    # keys that do not click show nothing. The second press of a double
    # click comes while the first click's dialog is up and, like all input
    # to a window the modal dialog has disabled, goes nowhere.
    program, form = without_picture
    cases = [("Return", 1), ("space", 1), ("shift+Return", 0), ("alt+Return", 0), ("Escape", 0), ("click", 1),
             ("double-click", 1)]
    for keys, dialogs in cases:
        if keys.endswith("click"):
            form.press_button(repeat=2 if keys == "double-click" else 1)
        else:
            program.key(keys)
        for _ in range(dialogs):
            dialog = program.window(CAPTION)
            program.key("Return")
            dialog.wait_gone()
        assert program.shows_no_window(CAPTION, SETTLE), f"{keys}: more than {dialogs} dialog(s)"
        # The button still has the focus: the next case starts from it.
        form.wait_focused()


@pytest.mark.servers("x11", "wine")
def test_click_on_the_inactive_window_activates_it_and_clicks(server, without_picture, started):
    program, form = without_picture
    other = server.other_window(started)
    server.activate(other)
    form.press_button()
    dialog = program.window(CAPTION)
    # Owned by Form1: the click had activated Form1 before it clicked (with
    # no window active, the dialog would belong to the program as a whole).
    assert owner(server, dialog) == form.handle
    # Qt's X11 platform tells the window manager. Windows has no such hint:
    # there the owner is disabled, as the first check shows under Wine.
    if server.name == "x11":
        state = server.x("xprop", "-id", str(dialog.handle), "_NET_WM_STATE")
        assert "_NET_WM_STATE_MODAL" in state, f"the window manager is not told that the dialog is modal: {state}"
    program.key("Return")
    dialog.wait_gone()
    form.wait_focused()


@pytest.mark.servers("sway")
def test_dialog_lies_over_the_main_window(server, without_picture):
    program, form = without_picture
    program.key("Return")
    dialog = program.window(CAPTION)
    assert server.app_id(dialog) == "PictureDemo"
    assert server.rect(form).contains(server.rect(dialog)), f"{server.rect(dialog)} not over {server.rect(form)}"
    # Above it: sway lists floating windows bottom to top.
    order = [view["id"] for view in server.views()]
    assert order.index(dialog.handle) > order.index(form.handle), f"the dialog is below: {order}"


@pytest.mark.servers("mutter")
def test_compositor_is_told_the_dialog_is_modal(server, without_picture):
    # Before the dialog's first buffer: by Qt itself where it speaks
    # xdg-dialog (Qt 6.8 on mutter 48), by the program through GTK's
    # gtk_shell1 with Qt 6.4 (mutter 43). Either way mutter puts the dialog
    # over the main window, and the pointer finds it there.
    program, form = without_picture
    corner = server.find(form)
    program.key("Return")
    dialog = program.window(CAPTION)
    toplevel = server.toplevel(dialog)
    assert toplevel.app_id == "PictureDemo"
    assert server.session(program).buffer_sizes[toplevel.surface] == toplevel.geometry[2:], \
        "the dialog's buffer is not its window geometry"
    log = protocol.lines(program.protocol_log())[toplevel.made_at:]
    first_buffer = next(n for n, line in enumerate(log) if line.startswith(f"-> wl_surface@{toplevel.surface}.attach("))
    told = set()
    for line in log[:first_buffer]:
        if match := re.search(r"get_xdg_dialog\(new id xdg_dialog_v1@(\d+), xdg_toplevel@(\d+)\)", line):
            if int(match[2]) == toplevel.id:
                told.add(f"xdg_dialog_v1@{match[1]}")
        if match := re.search(r"get_gtk_surface\(new id gtk_surface1@(\d+), wl_surface@(\d+)\)", line):
            if int(match[2]) == toplevel.surface:
                told.add(f"gtk_surface1@{match[1]}")
    assert any(f"-> {name}.set_modal()" in line for name in told for line in log[:first_buffer]), \
        "the compositor is not told that the dialog is modal before its first buffer"
    # Some point of the main window shows the dialog, and the dialog, reckoned
    # from where the pointer met it, lies wholly inside the main window. The
    # points are closer together than the dialog is wide and high.
    _, _, form_width, form_height = server.toplevel(form).geometry
    width, height = toplevel.geometry[2:]
    for y in range(10, form_height, height * 2 // 3):
        for x in range(10, form_width, width * 2 // 3):
            server.point_at(corner[0] + x, corner[1] + y)
            met = wait.within(1, lambda: server.pointer_on(dialog))
            if met:
                left, top = x - met[0], y - met[1]
                assert left >= 0 and top >= 0 and left + width <= form_width and top + height <= form_height, \
                    f"the dialog ({width}x{height} at {left},{top}) is not over the main window"
                return
    pytest.fail("the pointer found the dialog nowhere over the main window")
