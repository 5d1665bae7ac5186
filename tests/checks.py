"""The closing report of the whole-program test scripts."""


def report(checks):
    """Prints each (what, ok) check and the count; returns the exit status: 1 if any failed."""
    failures = 0
    for what, ok in checks:
        print(("passed: " if ok else "FAILED: ") + what)
        failures += not ok
    print(f"{len(checks) - failures} passed, {failures} failed")
    return 1 if failures else 0
