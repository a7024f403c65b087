"""The one way the window tests wait: a condition re-checked until it holds
or its time is up. What a quiet machine does in a fraction of a second, a
sanitized build on a loaded 2-core machine may take some seconds for; only a
failing wait runs to its bound."""

import os
import time

# The default bound of a wait, in seconds.
LIMIT = float(os.environ.get("PICTUREDEMO_WAIT_LIMIT", "30"))


class TimedOut(AssertionError):
    """A wait ran out: an assertion, so that pytest reports it as a failure."""


def within(seconds, condition, every=0.05):
    """condition()'s first true value within SECONDS, or None. A condition
    may raise LookupError or OSError to say "not yet". Also for what must
    NOT happen, which can be watched for a while, never awaited."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = condition()
            if value:
                return value
        except (LookupError, OSError):
            pass
        if time.monotonic() >= deadline:
            return None
        time.sleep(every)


def until(what, condition, limit=None):
    """condition()'s first true value; fails naming WHAT once LIMIT seconds
    (the default bound unless given) have passed without one."""
    limit = LIMIT if limit is None else limit
    value = within(limit, condition)
    if not value:
        raise TimedOut(f"no {what} within {limit:g}s")
    return value
