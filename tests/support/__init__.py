"""What the test scripts share: the sessions they make, the program's output read as named
fields, the drawer run in-process and as a command, the preload environment, the output's
fixed texts, and the one report of checks and cases.

The scripts run from tests/, so `import support` finds this package; CTest runs them with
PYTHONDONTWRITEBYTECODE set, so that no byte code is left in the source tree.
"""
