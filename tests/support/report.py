"""The one closing report of every test script, and its check of graph-paths-draw's standard
error."""


def report(checks):
    """Prints each (what, ok) check and the count; returns the exit status: 1 if any failed."""
    return report_cases([(what, [] if ok else [""]) for what, ok in checks])


def report_cases(results, show_passed=True):
    """Prints each (name, problems) case, or only the failed ones, and the count; returns the
    exit status, 1 if any case has a problem. Empty problem texts mark a failure without
    saying more."""
    failures = passed = 0
    for name, problems in results:
        passed += not problems
        if problems or show_passed:
            print(("FAILED: " if problems else "passed: ") + name)
        for problem in problems:
            if problem:
                print("  " + problem)
        failures += bool(problems)
    print(f"{passed} passed, {failures} failed")
    return 1 if failures else 0


def error_line_problems(lines, error):
    """What is wrong with graph-paths-draw's standard error lines: none at all are wanted when
    error is empty, else exactly the one line "graph-paths-draw: " + error."""
    if not error:
        return [f"standard error {lines[:3]}"] if lines else []
    if lines != ["graph-paths-draw: " + error]:
        return [f"standard error {lines[:3]}, expected the one line "
                f"'graph-paths-draw: {error}'"]
    return []
