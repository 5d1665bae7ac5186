"""The closing reports of the whole-program test scripts, and their check of graph-paths-draw's
standard error."""


def report(checks):
    """Prints each (what, ok) check and the count; returns the exit status: 1 if any failed."""
    failures = 0
    for what, ok in checks:
        print(("passed: " if ok else "FAILED: ") + what)
        failures += not ok
    print(f"{len(checks) - failures} passed, {failures} failed")
    return 1 if failures else 0


def report_cases(results):
    """Prints each (name, problems) case and the count; returns the exit status, 1 if any case
    has a problem."""
    failures = 0
    for name, problems in results:
        print(("FAILED: " if problems else "passed: ") + name)
        for problem in problems:
            print("  " + problem)
        failures += bool(problems)
    print(f"{len(results) - failures} passed, {failures} failed")
    return 1 if failures else 0


def error_line_problems(lines, error):
    """What is wrong with graph-paths-draw's standard error lines: none at all are wanted when
    error is empty, else exactly one, with the tool's name in front, holding error."""
    if not error:
        return [f"standard error {lines[:3]}"] if lines else []
    if len(lines) != 1 or error not in lines[0] or not lines[0].startswith("graph-paths-draw: "):
        return [f"standard error {lines[:3]} is not one line holding {error!r}"]
    return []
