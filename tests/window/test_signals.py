"""SIGTERM and SIGHUP end the program the way closing its window does: the
window goes, the exit status is 0 and nothing is said, also while the modal
error dialog runs its own event loop or the window is minimised, and at any
moment of start-up or teardown."""

import os
import signal
import time

import pytest

from harness import wait

# Not under Wine: Windows sends no signals; its session's end is in
# test_logoff.
SERVERS = ("x11", "sway", "mutter")
SIGNALS = {"TERM": signal.SIGTERM, "HUP": signal.SIGHUP}


@pytest.mark.parametrize("state", ["idle", "dialog", pytest.param("minimised", marks=pytest.mark.servers("x11"))])
@pytest.mark.parametrize("name", SIGNALS)
def test_signal_ends_it_like_a_close(server, launch, test_program, name, state):
    executable = test_program("PictureDemoWithoutPicture") if state == "dialog" else None
    program = launch(executable)
    window = program.window()
    windows = [window]
    if state == "dialog":
        program.key("Return")
        windows.append(program.window("Picturedemo"))
    elif state == "minimised":
        server.minimise(window)
    program.signal(SIGNALS[name])
    program.ends_quietly()
    for shown in windows:
        shown.wait_gone()


def catches_both(pid):
    # The kernel shows them caught once the handlers are installed, before
    # anything is built.
    with open(f"/proc/{pid}/status") as status:
        mask = int(next(line for line in status if line.startswith("SigCgt:")).split()[1], 16)
    return mask >> (signal.SIGTERM - 1) & 1 and mask >> (signal.SIGHUP - 1) & 1


@pytest.mark.parametrize("name, delay", [("TERM", 0), ("HUP", 0), ("TERM", 0.005), ("TERM", 0.02), ("HUP", 0.05),
                                         ("TERM", 0.1), ("TERM", 0.2)])
def test_signal_during_start_up(server, launch, name, delay):
    if os.environ.get("PICTUREDEMO_EMULATOR"):
        pytest.skip(f"the kernel shows {os.environ['PICTUREDEMO_EMULATOR']}'s own handlers, not the program's")
    program = launch()
    wait.until(f"SIGTERM and SIGHUP caught by process {program.pid}", lambda: catches_both(program.pid))
    time.sleep(delay)
    program.signal(SIGNALS[name])
    assert program.exit_status() == 0


def test_signals_during_teardown(server, launch):
    # The window closed, signals keep coming until the process has gone.
    program = launch()
    program.window().close()
    sent = 0
    while program.running():
        try:
            program.signal(signal.SIGTERM)
            sent += 1
        except ProcessLookupError:
            break
        time.sleep(0.002)
    assert program.exit_status() == 0, f"exit status after {sent} SIGTERM during teardown"
