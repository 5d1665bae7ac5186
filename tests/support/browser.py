"""Starting Debian's Chromium under Selenium for the page's tests and benchmarks: headless,
offline, with a fresh profile, and without its sandbox only when it runs as root, where
Chromium refuses to start with one."""

import os
import shutil

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def start_browser(profile, width=1200, height=900, reduced_motion=True, eager=True):
    """A WebDriver session of a new headless Chromium whose profile is the folder profile, its
    window width by height CSS pixels, asking pages for reduced motion unless told not to."""
    options = webdriver.ChromeOptions()
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--window-size={width},{height}",
                 f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if reduced_motion:
        options.add_argument("--force-prefers-reduced-motion")
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    if eager:
        # The page's script runs before DOMContentLoaded; waiting for more after every key and
        # click (the "normal" strategy) makes each action several times slower.
        options.page_load_strategy = "eager"
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(executable_path=driver_path), options=options)
