"""The report helper under its old name, for the scripts that still import it from here."""

from support.report import error_line_problems, report, report_cases

__all__ = ["error_line_problems", "report", "report_cases"]
