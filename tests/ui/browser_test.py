#!/usr/bin/python3
"""The device page in a real browser, end to end.

Starts `ddhost ui --device sim` on a free loopback port, opens the page in headless Chromium
(a fresh profile, no network beyond loopback) and walks it as a technician would: a submenu,
a value refused out of range, one accepted and read back from the simulated transmitter, the
loop test run through its dialog to its end, the trend receiving points. Leaves a screenshot of
the main view in the output directory. Every wait is bounded; the whole run stops by itself.

Nothing it starts outlives it: ddhost, chromedriver and the browser each die with their parent
(the kernel's parent-death signal), and ddhost and chromedriver lead process groups of their own
that are killed when the test ends, however it ends. The browser's profile and chromedriver's log
lie in the output directory, so that the suite's last test can tell their processes as ours.
"""

import argparse
import ctypes
import glob
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import (ElementClickInterceptedException,
                                        StaleElementReferenceException, TimeoutException)
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

WAIT = 30  # seconds for any one thing the page should show

PR_SET_PDEATHSIG = 1
LIBC = ctypes.CDLL(None, use_errno=True)
TEST_PID = os.getpid()


def die_with_the_test():
    """Runs in a child before its program: the kernel kills it when the test's process dies."""
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    if os.getppid() != TEST_PID:  # the test died before the line above
        os._exit(127)


# Children lead process groups of their own (killed whole at the end) and die with the test.
OWNED = {"start_new_session": True, "preexec_fn": die_with_the_test}


class Stopped(BaseException):
    """A signal that ends the test: raised so that every cleanup on the way out runs."""


def stop_on(signum, _frame):
    raise Stopped("stopped by signal %d" % signum)


def kill_group(pid):
    try:
        os.killpg(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def ended(pid, timeout):
    """Whether the child `pid` has ended within `timeout`, seen without reaping it, so that its
    process group can still be named by its id."""
    deadline = time.monotonic() + timeout
    while os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None:
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.05)
    return True


def start_ddhost(ddhost, timeout):
    process = subprocess.Popen(
        [ddhost, "ui", "--device", "sim", "--port", "0", "--interval", "0.5"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, **OWNED)
    deadline = time.monotonic() + timeout
    line = ""
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([process.stdout], [], [], 1.0)
            if ready:
                line = process.stdout.readline()
                found = re.search(r"open (http://127\.0\.0\.1:\d+/)", line)
                if found:
                    return process, found.group(1)
                if not line and ended(process.pid, 0):
                    break
    except BaseException:
        stop_ddhost(process)
        raise
    stop_ddhost(process)
    raise SystemExit("ddhost ui did not print its address (last line: %r)" % line)


def stop_ddhost(process):
    """Asks ddhost to stop (SIGTERM); its group is killed after that, all of it when it did not
    stop within 20 s. The exit code, or None when it had to be killed."""
    os.kill(process.pid, signal.SIGTERM)
    stopped = ended(process.pid, 20)
    kill_group(process.pid)
    process.wait(timeout=10)
    return process.returncode if stopped else None


def browser_launcher(chromium, out):
    """The browser, started by chromedriver, dying with chromedriver as chromedriver dies with
    the test. Without setpriv, the browser itself (its group is still killed at the end)."""
    setpriv = shutil.which("setpriv")
    if not setpriv:
        return chromium
    launcher = os.path.join(out, "chromium")
    with open(launcher, "w") as script:
        script.write('#!/bin/sh\nexec %s --pdeathsig KILL %s "$@"\n' % (setpriv, chromium))
    os.chmod(launcher, 0o755)
    return launcher


def browser(chromium, chromedriver, profile, out):
    options = webdriver.ChromeOptions()
    options.binary_location = browser_launcher(chromium, out)
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1280,1000",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    # A saved configuration lands in the throw-away profile.
    options.add_experimental_option("prefs", {
        "download.default_directory": os.path.join(profile, "downloads"),
        "download.prompt_for_download": False})
    service = Service(executable_path=chromedriver, log_path=os.path.join(out, "chromedriver.log"),
                      popen_kw=dict(OWNED))
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_page_load_timeout(WAIT)
    driver.set_script_timeout(WAIT)
    return driver


def quit_browser(driver):
    """Ends the session (the browser closes), then kills chromedriver's group, with whatever of
    the browser is left in it, before chromedriver is reaped."""
    try:
        webdriver.Remote.quit(driver)
    except Exception:
        pass
    finally:
        kill_group(driver.service.process.pid)
        driver.service.process.wait(timeout=10)


def wait_for(driver, what, condition):
    """`condition`'s first true result within WAIT seconds; `what` (or what it returns, when a
    function, at the time of the failure) names it in the failure."""
    try:
        return WebDriverWait(driver, WAIT, poll_frequency=0.2).until(lambda d: condition(d))
    except TimeoutException:
        raise AssertionError("the page did not show " + (what() if callable(what) else what))


def element(driver, css):
    found = driver.find_elements(By.CSS_SELECTOR, css)
    return found[0] if found else None


def click(driver, what, css):
    """Clicks the element once it is there; a row the page just redrew is looked up again, and a
    click that another element would have taken (the page moving under it) is not made."""
    def clicked(d):
        try:
            found = element(d, css)
            if found is None or not found.is_enabled():
                return False
            found.click()
            return True
        except (StaleElementReferenceException, ElementClickInterceptedException):
            return False
    wait_for(driver, what, clicked)


def text_of(driver, css):
    """The text of the element now there, looked up afresh ("" while there is none)."""
    try:
        found = element(driver, css)
        return found.text if found else ""
    except StaleElementReferenceException:
        return ""


def open_menu(driver, name):
    click(driver, "the menu " + name, 'details[data-menu="%s"] > summary' % name)
    wait_for(driver, "the items of " + name,
             lambda d: element(d, 'details[data-menu="%s"][open] > .items > .item' % name))


def variable_row(driver, name):
    return wait_for(driver, "the variable " + name,
                    lambda d: element(d, '.item.variable[data-name="%s"]' % name))


def shown_value(driver, name):
    return text_of(driver, '.item.variable[data-name="%s"] .value' % name)


def write(driver, name, text):
    variable_row(driver, name)
    if not element(driver, '.item.variable[data-name="%s"] .editor' % name):
        click(driver, "the edit button of " + name, '.item.variable[data-name="%s"] button.edit' % name)
    entry = wait_for(driver, "the editor of " + name,
                     lambda d: element(d, '.item.variable[data-name="%s"] .editor .entry' % name))
    entry.clear()
    entry.send_keys(text)
    # Keys go where the focus is: a page that took it away meanwhile lost some of them.
    typed = entry.get_attribute("value")
    assert typed == text, "typed %r into the editor of %s, which holds %r" % (text, name, typed)
    click(driver, "the write button of " + name, '.item.variable[data-name="%s"] .editor button.write' % name)


def check_edits(driver):
    open_menu(driver, "matrix_menu")
    open_menu(driver, "group_setup2_menu")
    name = "manu_temperature_offset"
    write(driver, name, "99")
    # The editor's error line is there, empty, from the start: its text is the refusal.
    error = '.item.variable[data-name="%s"] .editor .error' % name
    wait_for(driver, lambda: "the refusal of 99 (the editor shows %r)" % text_of(driver, error),
             lambda d: "above the range" in text_of(d, error))
    write(driver, name, "0.5")
    wait_for(driver, "the editor closed after the write",
             lambda d: not element(d, '.item.variable[data-name="%s"] .editor' % name))
    wait_for(driver, "the value written", lambda d: value_is(shown_value(d, name), 0.5))
    # Read it back from the simulated transmitter.
    click(driver, "the read button of " + name, '.item.variable[data-name="%s"] button.read' % name)
    wait_for(driver, "the read logged",
             lambda d: any("read " + name in li.text for li in d.find_elements(By.CSS_SELECTOR, "#log li")))
    assert value_is(shown_value(driver, name), 0.5), shown_value(driver, name)


def value_is(text, expected):
    try:
        return abs(float(text.split()[0]) - expected) < 1e-6
    except (ValueError, IndexError):
        return False


def check_trend(driver):
    wait_for(driver, "three trend points", lambda d: trend_points(d) >= 3)
    wait_for(driver, "two trend lines", lambda d: len(d.find_elements(By.CSS_SELECTOR, "#trend polyline")) == 2)


def trend_points(driver):
    return int(element(driver, "#trend").get_attribute("data-points") or 0)


def gone(found):
    """Whether an element found before has left the page."""
    try:
        found.is_enabled()
        return False
    except StaleElementReferenceException:
        return True


def check_loop_test(driver, out):
    """Runs the loop test (no menu offers it: from the list of methods) through its dialog: the
    warning acknowledged, the current fixed at 4 mA, then "End", and the abort methods' texts."""
    click(driver, "the list of methods", "#methods-pane > details > summary")
    click(driver, "the loop test", '.item.method[data-method="loop_test"] button.run')
    wait_for(driver, "the method dialog", lambda d: element(d, "#dialog:not([hidden])"))
    picks = ["4mA", "End"]
    seen = []
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline and element(driver, "#dialog:not([hidden])"):
        try:
            # What the dialog shows now; the page replaces it when the run moves on.
            shown = element(driver, "#dialog-question > *")
            if shown is None:
                time.sleep(0.2)
                continue
            prompt = element(driver, "#dialog-question .prompt")
            if prompt and (not seen or seen[-1] != prompt.text):
                seen.append(prompt.text)
            if element(driver, "#dialog-question .choices"):
                if len(picks) == 2:
                    driver.save_screenshot(os.path.join(out, "ui-dialog.png"))
                assert picks, "the loop test asked one choice too many: %s" % seen
                option = element(driver, '#dialog-question .choices label[data-option="%s"] input' % picks[0])
                assert option, "no option %s in %s" % (picks[0], prompt.text)
                option.click()
                element(driver, "#dialog-buttons button.ok").click()
                picks.pop(0)
            elif element(driver, "#dialog-buttons button.ok"):
                element(driver, "#dialog-buttons button.ok").click()
            elif element(driver, "#dialog-buttons button.close"):
                ending = element(driver, "#dialog-ending")
                assert ending.get_attribute("data-ending") == "normal", ending.text
                element(driver, "#dialog-buttons button.close").click()
            else:
                time.sleep(0.2)  # the method works, or waits
                continue
            # One answer to each question: the next step waits until the page has moved on (a
            # question answered twice is refused, and would take the next question's choice).
            wait_for(driver, lambda: "the dialog moving on from %r" % seen[-1:],
                     lambda d: gone(shown) or not element(d, "#dialog:not([hidden])"))
        except (StaleElementReferenceException, ElementClickInterceptedException):
            pass  # the dialog moved on to the next question meanwhile, or moved under the click
    assert not element(driver, "#dialog:not([hidden])"), "the loop test did not end: %s" % seen
    assert not picks, "the loop test asked no choice for %s: %s" % (picks, seen)
    assert any("fixed at 4.00 mA" in text for text in seen), seen
    assert any("NOTE-Loop may be returned" in text for text in seen), seen
    # The device is the page's again: the trend goes on receiving readings.
    after = trend_points(driver)
    wait_for(driver, "trend points after the run", lambda d: trend_points(d) > after)


def check_configuration(driver, profile):
    """Saves the configuration through the browser's download, changes a setting, and compares
    the saved file with the device: the change is listed."""
    downloads = os.path.join(profile, "downloads")
    click(driver, "the save button", "#config-save")
    saved = wait_for(driver, "the saved file",
                     lambda d: [f for f in os.listdir(downloads) if f.endswith(".json")]
                     if os.path.isdir(downloads) else None)
    path = os.path.join(downloads, saved[0])
    write(driver, "manu_temperature_offset", "1.5")
    wait_for(driver, "the value written",
             lambda d: value_is(shown_value(d, "manu_temperature_offset"), 1.5))
    element(driver, "#config-file").send_keys(path)
    click(driver, "the compare button", "#config-compare-button")
    result = wait_for(driver, "the comparison", lambda d: element(d, "#config-result"))
    # The measured value moves on the simulated transmitter; the change made is what counts.
    row = element(driver, '#config-result tr[data-name="manu_temperature_offset"]')
    assert row and "1.5" in row.text, result.text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ddhost", required=True)
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--chromedriver", default="/usr/bin/chromedriver")
    parser.add_argument("--out", required=True, help="directory for the screenshot")
    args = parser.parse_args()
    for tool in (args.chromium, args.chromedriver):
        if not os.access(tool, os.X_OK):
            print("browser test: %s is not installed; skipped" % tool)
            return 77
    args.out = os.path.abspath(args.out)  # the browser takes no relative profile or downloads
    os.makedirs(args.out, exist_ok=True)
    for left in glob.glob(os.path.join(args.out, "profile-*")):  # of a run that was killed
        shutil.rmtree(left, ignore_errors=True)
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM):
        signal.signal(signum, stop_on)
    signal.alarm(600)  # the last resort of a bounded test

    process, url = start_ddhost(args.ddhost, timeout=180)
    try:
        with tempfile.TemporaryDirectory(prefix="profile-", dir=args.out) as profile:
            driver = browser(args.chromium, args.chromedriver, profile, args.out)
            try:
                driver.get(url)
                wait_for(driver, "the root menu", lambda d: element(d, "#tree > .item"))
                wait_for(driver, "the device connected",
                         lambda d: "online" in element(d, "#device").get_attribute("class"))
                check_edits(driver)
                check_trend(driver)
                driver.save_screenshot(os.path.join(args.out, "ui-main.png"))
                check_loop_test(driver, args.out)
                check_configuration(driver, profile)
                # Refusals answer 4xx, which the browser logs; anything else is the page's fault.
                errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"
                          and "the server responded with a status of 4" not in entry["message"]]
                assert not errors, "the page logged errors: %s" % errors
            finally:
                quit_browser(driver)
    finally:
        code = stop_ddhost(process)
    if code != 0:
        print("ddhost ui ended with exit code %s" % code if code is not None
              else "ddhost ui did not stop on SIGTERM; killed")
        return 1
    print("browser test: passed; screenshot in " + os.path.join(args.out, "ui-main.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
