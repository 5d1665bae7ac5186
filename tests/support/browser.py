"""Starting Debian's Chromium under Selenium for the page's tests and benchmarks: headless,
offline, with a fresh profile, and without its sandbox only when it runs as root, where
Chromium refuses to start with one.

Every wait of the browser is a guard against a hang, scaled by hang.bound(): a page's load, a
script, the HTTP client's wait for chromedriver's answer, and a print, which goes through the
DevTools protocol (Page.printToPDF) and so waits as long as that client rather than the
renderer's own 10 seconds. A Chromium that cannot start (no usable sandbox in a container, a
missing library) is reported at once with the reason Chromium gives, as BrowserUnavailable.
The browser's console is read at its SEVERE level only, so the messages of a long run are not
kept by chromedriver until they are read."""

import base64
import os
import shutil
import subprocess

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service

from .hang import bound

PAGE_LOAD = 60   # seconds to open a page, on a developer's machine
SCRIPT = 120     # seconds for an asynchronous script (axe-core on a large page)
COMMAND = 300    # seconds for chromedriver to answer any command, a print included
START = 30       # seconds for Chromium to start or to say why it cannot


class BrowserUnavailable(Exception):
    """Chromium or chromedriver cannot start here; the message says why."""


def _flags(profile, width, height, reduced_motion):
    flags = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update",
             "--disable-sync", f"--window-size={width},{height}",
             f"--user-data-dir={profile}",
             # a page left is not kept alive for Back: the tests open hundreds of pages
             "--disable-features=BackForwardCache"]
    if reduced_motion:
        flags.append("--force-prefers-reduced-motion")
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium refuses to start as root without it
    return flags


def _chromium():
    return shutil.which("chromium") or "/usr/bin/chromium"


def why_chromium_fails(flags):
    """Chromium's own words on why it does not start with flags, or None when it starts."""
    try:
        run = subprocess.run([_chromium()] + flags + ["--dump-dom", "about:blank"],
                             capture_output=True, timeout=bound(START))
    except FileNotFoundError:
        return f"{_chromium()} is not installed"
    except subprocess.TimeoutExpired:
        return f"{_chromium()} --headless did not finish in {bound(START):.0f} s"
    if run.returncode == 0:
        return None
    lines = [line for line in run.stderr.decode(errors="replace").splitlines() if line.strip()]
    fatal = [line for line in lines if "FATAL" in line or "ERROR" in line] or lines
    return f"{_chromium()} exits with status {run.returncode}: " + \
        " / ".join(line.strip() for line in fatal[-3:])


def start_browser(profile, width=1200, height=900, reduced_motion=True, eager=True):
    """A WebDriver session of a new headless Chromium whose profile is the folder profile, its
    window width by height CSS pixels, asking pages for reduced motion unless told not to;
    its waits bounded as the module says. Raises BrowserUnavailable when Chromium cannot
    start."""
    flags = _flags(profile, width, height, reduced_motion)
    options = webdriver.ChromeOptions()
    for flag in flags:
        options.add_argument(flag)
    options.binary_location = _chromium()
    options.set_capability("goog:loggingPrefs", {"browser": "SEVERE"})
    if eager:
        # The page's script runs before DOMContentLoaded; waiting for more after every key and
        # click (the "normal" strategy) makes each action several times slower.
        options.page_load_strategy = "eager"
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    if not os.path.exists(driver_path):
        raise BrowserUnavailable(f"{driver_path} is not installed")
    # Chromium that cannot start is asked why before chromedriver waits for it: chromedriver
    # reports only that its DevToolsActivePort never appeared, and only after a minute.
    reason = why_chromium_fails(_flags(f"{profile}-probe", width, height, reduced_motion))
    shutil.rmtree(f"{profile}-probe", ignore_errors=True)
    if reason:
        raise BrowserUnavailable(reason)
    try:
        driver = webdriver.Chrome(service=Service(executable_path=driver_path),
                                  options=options)
    except WebDriverException as error:
        raise BrowserUnavailable(f"chromedriver cannot start Chromium: {error.msg}") from None
    _bound_waits(driver)
    return driver


def _bound_waits(driver):
    driver.set_page_load_timeout(bound(PAGE_LOAD))
    driver.set_script_timeout(bound(SCRIPT))
    driver.implicitly_wait(0)  # a missing element is a failure at once, never waited for
    connection = driver.command_executor
    config = getattr(connection, "_client_config", None)
    if config is not None and hasattr(config, "timeout"):
        config.timeout = bound(COMMAND)
    else:
        connection.set_timeout(bound(COMMAND))


def print_pdf(driver, width_cm=21.59, height_cm=27.94, margin_cm=1.0):
    """The page printed as a PDF (bytes) on paper of width by height centimetres, its
    backgrounds printed, as WebDriver's print does, but through the DevTools protocol, so
    that a long print waits as long as any command."""
    inch = 2.54
    result = driver.execute_cdp_cmd("Page.printToPDF", {
        "printBackground": True, "paperWidth": width_cm / inch, "paperHeight": height_cm / inch,
        "marginTop": margin_cm / inch, "marginBottom": margin_cm / inch,
        "marginLeft": margin_cm / inch, "marginRight": margin_cm / inch,
        "transferMode": "ReturnAsBase64"})
    return base64.b64decode(result["data"])
