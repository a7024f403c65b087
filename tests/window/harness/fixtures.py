"""The window tests' fixtures, a pytest plugin (tests/window/run loads it).
Each test module names the display servers its checks apply to (SERVERS);
--server picks among them. A module's server is started once for the module
and ended with it; each check's programs and helpers are ended with the
check, pass or fail."""

import os
import signal

import pytest

from . import processes, program
from .servers import SERVERS, start_server


def pytest_addoption(parser):
    parser.addoption("--server", action="append", choices=sorted(SERVERS),
                     help="run the checks on this display server only (may be given again)")
    parser.addoption("--skip-status", type=int, default=0,
                     help="the exit status where a case was skipped and none failed (ctest's is 77)")


def pytest_generate_tests(metafunc):
    if "server" in metafunc.fixturenames:
        wanted = metafunc.config.getoption("server") or sorted(SERVERS)
        applies = getattr(metafunc.module, "SERVERS", tuple(SERVERS))
        metafunc.parametrize("server", [name for name in applies if name in wanted], indirect=True,
                             scope="module")


@pytest.fixture(scope="module")
def server(request):
    """The display server, for the module's checks."""
    started = processes.Processes()
    try:
        yield start_server(request.param, started)
    finally:
        started.stop_all()


@pytest.fixture
def started():
    """The check's own processes, ended with it."""
    own = processes.Processes()
    yield own
    own.stop_all()


@pytest.fixture
def launch(server, started, tmp_path):
    """launch(EXECUTABLE=the program, ENVIRONMENT={}, count_jpeg_calls=False,
    on=the module's server, argv=()): starts it on the server and returns its handle.
    ENVIRONMENT's changes come over the server's; a value of None unsets the
    name."""
    runs = []

    def launch(executable=None, environment=None, count_jpeg_calls=False, on=None, argv=()):
        run = program.Program(on or server, started, str(tmp_path), [executable or program.PROGRAM, *argv],
                              environment or {}, count_jpeg_calls)
        runs.append(run)
        return run
    yield launch
    for run in runs:
        if run.running():
            print(f"still running at the end of the check: {run.describe()}")


@pytest.fixture
def own_server(server, started):
    """own_server(**options): another server of the module's kind, the
    check's own, for a check that takes the server away from the program or
    needs other settings (X11 and Wine: depth, dpi, window_manager, size)."""
    return lambda **options: SERVERS[server.name](started, **options)


@pytest.fixture
def test_program(tmp_path):
    """test_program(NAME): a copy of one of the build's test programs (see
    harness.program.test_program); skipped where there is no build."""
    def copy(name):
        return program.test_program(name, str(tmp_path / name))
    return copy


def pytest_sessionfinish(session, exitstatus):
    # A case skipped where it cannot be run (and none failed) can make the
    # whole run count as skipped, for ctest, which then shows the reasons.
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    status = session.config.getoption("skip_status")
    if status and exitstatus == 0 and reporter is not None and reporter.stats.get("skipped"):
        session.exitstatus = status


def pytest_collection_modifyitems(config, items):
    # A check or a case marked for some servers only is left out on others:
    # a difference between servers is a parameter, not a copy.
    kept, left_out = [], []
    for item in items:
        server = getattr(item, "callspec", None) and item.callspec.params.get("server")
        names = {name for mark in item.iter_markers("servers") for name in mark.args}
        # A module that applies to none of the servers asked for has no case.
        no_server = "server" in getattr(item, "fixturenames", ()) and server not in SERVERS
        (left_out if no_server or (server and names and server not in names) else kept).append(item)
    if left_out:
        config.hook.pytest_deselected(items=left_out)
        items[:] = kept


# A check that runs longer than this has hung: it fails, and its fixtures
# still end what it started.
CHECK_LIMIT = int(os.environ.get("PICTUREDEMO_CHECK_LIMIT", "240"))


class CheckTimedOut(AssertionError):
    pass


def _time_up(number, frame):
    raise CheckTimedOut(f"the check did not finish within {CHECK_LIMIT}s")


def _ended(number, frame):
    # SIGTERM or SIGHUP (ctest's or a user's): ended as Ctrl-C ends pytest,
    # fixtures torn down.
    raise KeyboardInterrupt(f"signal {number}")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_protocol(item, nextitem):
    signal.signal(signal.SIGALRM, _time_up)
    signal.signal(signal.SIGTERM, _ended)
    signal.signal(signal.SIGHUP, _ended)
    signal.alarm(CHECK_LIMIT)
    try:
        yield
    finally:
        signal.alarm(0)


def pytest_configure(config):
    # pytest makes the folder --basetemp names, not its parents.
    if config.option.basetemp:
        os.makedirs(os.path.dirname(os.path.abspath(config.option.basetemp)), exist_ok=True)
