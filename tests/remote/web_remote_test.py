#!/usr/bin/env python3
"""The phone remote in a real browser: headless Chromium on the page that `zaxctl serve` gives
for a zax-devsim, checked against the device with `zaxctl get` and `zaxctl set`.

Exit status: 0 passed, 1 failed, 77 skipped (Chromium, chromedriver or Selenium missing).
"""

import argparse
import ctypes
import fcntl
import os
import queue
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.parse

SKIP = 77
DEVICE_IP = "127.0.0.61"
DEVICE_PORT = 886            # the lowest of the device's fixed UDP ports
PRIVATE_NET_MARK = "ZAX_WEB_REMOTE_PRIVATE_NET"
DEBIAN_PYTHON = "/usr/bin/python3"  # where Debian's python3-selenium lives
WAIT_S = 15                  # bound of every wait for the page or the device


def parse_args():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--zaxctl", required=True)
    p.add_argument("--devsim", required=True)
    p.add_argument("--screenshot", help="write a PNG of the page here (e.g. docs/remote.png)")
    p.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    p.add_argument("--chromedriver", default=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    return p.parse_args()


def skip(why):
    print("SKIP: " + why, flush=True)
    sys.exit(SKIP)


def import_selenium():
    try:
        import selenium  # noqa: F401
        return
    except ImportError:
        pass
    # A python3 of its own on the PATH (pyenv, a venv) does not see Debian's package.
    if os.path.realpath(sys.executable) != os.path.realpath(DEBIAN_PYTHON) and os.access(DEBIAN_PYTHON, os.X_OK):
        probe = subprocess.run([DEBIAN_PYTHON, "-c", "import selenium"], capture_output=True, timeout=30)
        if probe.returncode == 0:
            os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON] + sys.argv)
    skip("Selenium for Python 3 is not installed (Debian: python3-selenium)")


# ---- the device's ports and a private network ------------------------------------------------

def may_bind_device_ports():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.bind(("127.0.0.1", DEVICE_PORT))
        return True
    except PermissionError:
        return False
    except OSError:
        return True  # taken: binding it was allowed
    finally:
        s.close()


def loopback_up():
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        ifreq = struct.pack("16sH14x", b"lo", 0)
        flags = struct.unpack("16sH14x", fcntl.ioctl(s, SIOCGIFFLAGS, ifreq))[1]
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH14x", b"lo", flags | IFF_UP))
    finally:
        s.close()


def run_in_private_network():
    """Runs this script again in a network namespace of its own (and, without root, a user
    namespace where it is root), so the device's ports below 1024 can be bound and nothing
    collides with other simulators. Returns the child's status, or None when no namespace can
    be had."""
    unshare = shutil.which("unshare")
    if not unshare:
        return None
    flags = ["--net"] if os.geteuid() == 0 else ["--user", "--map-root-user", "--net"]
    probe = subprocess.run([unshare] + flags + ["true"], capture_output=True, timeout=30)
    if probe.returncode != 0:
        return None
    env = dict(os.environ, **{PRIVATE_NET_MARK: "1"})
    child = subprocess.Popen(with_parent([unshare] + flags + ["--", sys.executable] + sys.argv), env=env)
    try:
        return child.wait()
    except KeyboardInterrupt:
        child.terminate()
        return child.wait(timeout=30)


# ---- processes ---------------------------------------------------------------------------------

# ctest ends a test that runs too long with SIGKILL: no finally block runs then, so every child is
# asked to go with its parent (prctl PR_SET_PDEATHSIG). setpriv does it for the programs started
# here; chromedriver is started by Selenium, where only a hook before exec can do it.
_prctl = ctypes.CDLL(None, use_errno=True).prctl
SETPRIV = shutil.which("setpriv")


def die_with_parent():
    _prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def with_parent(argv):
    return [SETPRIV, "--pdeathsig", "TERM", "--"] + argv if SETPRIV else argv


class Process:
    """A child whose standard output is read line by line on a thread of its own."""

    def __init__(self, name, argv):
        self.name = name
        self.proc = subprocess.Popen(with_parent(argv), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def wait_for_line(self, pattern, timeout):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("%s printed no line matching %r within %g s" % (self.name, pattern, timeout))
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise AssertionError("%s ended (status %s) before printing %r" % (self.name, self.proc.wait(), pattern))
            m = re.search(pattern, line)
            if m:
                return m

    def stop(self, quit_line=None):
        """quit_line goes to standard input; then its end, SIGTERM and SIGKILL, each with a bounded wait."""
        if self.proc.poll() is None:
            try:
                if quit_line:
                    self.proc.stdin.write(quit_line + "\n")
                    self.proc.stdin.flush()
                self.proc.stdin.close()
            except OSError:
                pass
            for step in (lambda: None, self.proc.terminate, self.proc.kill):
                step()
                try:
                    self.proc.wait(timeout=5)
                    break
                except subprocess.TimeoutExpired:
                    continue
        return self.proc.poll()



class Server:
    """zaxctl serve on loopback; started again on the port it took the first time."""

    def __init__(self, args):
        self.args = args
        self.port = "0"
        self.process = None

    def start(self, *extra):
        self.process = Process("zaxctl serve", [self.args.zaxctl, "serve", DEVICE_IP, "--listen",
                                                "127.0.0.1:" + self.port] + list(extra))
        url = self.process.wait_for_line(r"^Serving .* at (http://\S+)$", 30).group(1)
        self.port = re.match(r"http://[^/]+:(\d+)/", url).group(1)
        return url

    def stop(self):
        if self.process is not None:
            self.process.stop()
            self.process = None

# zaxctl opens a link of its own for each command, beside the server's. On a loaded machine that
# link now and then fails to come up; such a command is tried again (and says so) rather than
# failing a test of the page. Any other failure counts at once.
TRANSIENT_LINK_FAILURES = ("answered within", "did not complete the link")


def zaxctl(args, *command):
    for attempt in range(3):
        r = subprocess.run([args.zaxctl] + list(command), capture_output=True, text=True, timeout=60)
        if r.returncode == 0:
            return r.stdout
        why = r.stderr.strip()
        if attempt == 2 or not any(t in why for t in TRANSIENT_LINK_FAILURES):
            raise AssertionError("zaxctl %s failed (%d): %s" % (" ".join(command), r.returncode, why))
        print("note: zaxctl %s: %s; trying again" % (" ".join(command), why), flush=True)


def device_value(args, key):
    for line in zaxctl(args, "get", DEVICE_IP, key).splitlines():
        k, _, v = line.partition("=")
        if k == key:
            return v
    raise AssertionError("zaxctl get printed no value of " + key)


def until(what, check, timeout=WAIT_S, every=0.1):
    """Polls check() until it returns something true; fails naming what was awaited and the last value."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = check()
        if last:
            return last
        if time.monotonic() > deadline:
            raise AssertionError("%s: not within %g s (last seen: %r)" % (what, timeout, last))
        time.sleep(every)


# ---- the page ----------------------------------------------------------------------------------

# Counts what the page sends: WebSocket.send is wrapped on its prototype, so the socket the page
# has already opened is covered too.
SEND_RECORDER = """
if (!window.__sent) {
  window.__sent = [];
  const send = WebSocket.prototype.send;
  WebSocket.prototype.send = function (data) { window.__sent.push(String(data)); return send.call(this, data); };
}
"""

# A second socket of the test's own, so that the test knows when a change has reached the browser.
PROBE = """
window.__heard = [];
const url = (location.protocol === 'https:' ? 'wss:' : 'ws:') + '//' + location.host + '/api/v1/ws';
const ws = new WebSocket(url);
ws.onopen = () => ws.send(JSON.stringify({subscribe: {changes: ['']}}));
ws.onmessage = (e) => { const m = JSON.parse(e.data); if (m.change) window.__heard.push(m.change); };
window.__probe = ws;
"""

TWO_FRAMES = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => done(true)));
"""


def LoopbackService(base):
    """The driver's service, reached at 127.0.0.1: Selenium asks for "localhost", which a machine
    without an /etc/hosts (a fresh minimal root) cannot resolve."""
    from selenium.webdriver.common import utils

    class Service(base):
        @property
        def service_url(self):
            return "http://127.0.0.1:%d" % self.port

        def is_connectable(self):
            return utils.is_connectable(self.port, "127.0.0.1")

    return Service


class Browser:
    """Headless Chromium started here with its DevTools on 127.0.0.1, and the driver attached to it:
    left to itself the driver would start the browser and reach it as "localhost", which a machine
    without an /etc/hosts cannot resolve."""

    def __init__(self, args, profile):
        os.makedirs(profile, exist_ok=True)
        flags = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=390,844", "--user-data-dir=" + profile,
                 "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0", "about:blank"]
        self.proc = subprocess.Popen(with_parent([args.chromium] + flags), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        # The browser writes the port it took into the profile.
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + WAIT_S
        port = None
        while port is None:
            if self.proc.poll() is not None:
                raise RuntimeError("chromium ended at once with status %s" % self.proc.returncode)
            if time.monotonic() > deadline:
                raise RuntimeError("chromium did not open its DevTools port within %d s" % WAIT_S)
            try:
                with open(port_file) as f:
                    first = f.readline().strip()
                port = int(first) if first else None
            except (OSError, ValueError):
                port = None
            if port is None:
                time.sleep(0.05)
        self.debugger = "127.0.0.1:%d" % port

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(timeout=5)


def start_browser(args, browser):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.debugger_address = browser.debugger
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = LoopbackService(Service)(args.chromedriver, popen_kw={"preexec_fn": die_with_parent})
    driver = webdriver.Chrome(service=service, options=options)
    # Headless windows are at least 500 px wide: the phone's viewport is emulated.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    return driver


def press(driver, element):
    """Clicks like a finger: the page's header stays on top, so the element is brought to the middle first."""
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", element)
    element.click()


def fader(driver, name):
    from selenium.webdriver.common.by import By
    return driver.find_element(By.CSS_SELECTOR, "input[type=range][aria-label='%s fader']" % name)


def shown_level(driver, name):
    """The dB text beside the fader and the fader's own value text, when both agree."""
    f = fader(driver, name)
    text = driver.execute_script("return arguments[0].closest('.channel').querySelector('.db').textContent", f)
    return text if text == f.get_attribute("aria-valuetext") else None


def mute_pressed(driver, name):
    from selenium.webdriver.common.by import By
    return driver.find_element(By.CSS_SELECTOR, "button[aria-label='%s mute']" % name).get_attribute("aria-pressed")


def sets_sent(driver, key):
    return driver.execute_script(
        "return window.__sent.map(s => JSON.parse(s)).filter(m => m.set && (arguments[0] in m.set))"
        ".map(m => m.set[arguments[0]]);", key)


def heard(driver, key, value):
    return driver.execute_script(
        "return window.__heard.some(c => c.key === arguments[0] && c.value === arguments[1]);", key, value)


def level_text(value):
    """'-20.0dB' as the page shows it: '-20.0 dB'."""
    return value[:-2] + " dB" if value.endswith("dB") else value


def check_page(args, driver, url):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait

    wait = WebDriverWait(driver, WAIT_S)
    driver.get(url)
    wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "input[type=range][aria-label='Output 4 fader']"))
    wait.until(lambda d: d.find_element(By.ID, "status").text == "Linked to Web Test")
    wait.until(lambda d: shown_level(d, "Input A") == level_text(device_value(args, "input<1>.volume")))
    driver.execute_script(SEND_RECORDER)
    driver.execute_script(PROBE)
    wait.until(lambda d: d.execute_script("return window.__probe.readyState === 1"))

    # The page moves the device: a fader moved by the keyboard, 0.1 dB a step.
    a = fader(driver, "Input A")
    before = int(a.get_attribute("value"))
    a.send_keys(*([Keys.LEFT] * 25))
    after = int(a.get_attribute("value"))
    if after != before - 25:
        raise AssertionError("Input A fader: 25 steps left from %d gave %d" % (before, after))
    want = "%.1fdB" % (after / 10)
    until("the device takes Input A at " + want, lambda: device_value(args, "input<1>.volume") == want)
    print("ok: keyboard on the Input A fader set input<1>.volume=" + want, flush=True)

    # The device moves the page: changes made elsewhere appear.
    zaxctl(args, "set", DEVICE_IP, "input<2>.volume=-20.0dB", "output<3>.mute=on")
    wait.until(lambda d: shown_level(d, "Input B") == "-20.0 dB")
    if fader(driver, "Input B").get_attribute("value") != "-200":
        raise AssertionError("Input B fader shows -20.0 dB at the wrong position")
    wait.until(lambda d: mute_pressed(d, "Output 3") == "true")
    print("ok: zaxctl's Input B level and Output 3 mute shown on the page", flush=True)

    # A mute button works both ways.
    press(driver, driver.find_element(By.CSS_SELECTOR, "button[aria-label='Output 3 mute']"))
    until("the device unmutes Output 3", lambda: device_value(args, "output<3>.mute") == "off")
    wait.until(lambda d: mute_pressed(d, "Output 3") == "false")
    print("ok: the Output 3 mute button unmuted the device", flush=True)

    # A fast gesture sends few sets, the last one being where the fader stopped.
    d_key = "input<4>.volume"
    driver.execute_script("""
        const f = arguments[0];
        for (let v = -100; v >= -300; v -= 5) { f.value = String(v); f.dispatchEvent(new Event('input', {bubbles: true})); }
        f.dispatchEvent(new Event('change', {bubbles: true}));""", fader(driver, "Input D"))
    until("the device takes Input D at -30.0dB", lambda: device_value(args, d_key) == "-30.0dB")
    sent = sets_sent(driver, d_key)
    if not sent or sent[-1] != "-30.0dB" or len(sent) > 5:
        raise AssertionError("41 moves of the Input D fader sent %r: expected a few sets ending at -30.0dB" % sent)
    print("ok: 41 quick moves of the Input D fader sent %d sets, the last -30.0dB" % len(sent), flush=True)

    # Never fight the user: while the fader is held a change from elsewhere waits for the release.
    c = fader(driver, "Input C")
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", c)
    ActionChains(driver).click_and_hold(c).perform()
    try:
        held = int(c.get_attribute("value"))
        held_value = "%.1fdB" % (held / 10) if held > -720 else "Off"
        until("the device takes the held Input C position " + held_value, lambda: heard(driver, "input<3>.volume", held_value))
        elsewhere = "-45.5dB" if held_value != "-45.5dB" else "-44.5dB"
        zaxctl(args, "set", DEVICE_IP, "input<3>.volume=" + elsewhere)
        until("the browser hears input<3>.volume=" + elsewhere, lambda: heard(driver, "input<3>.volume", elsewhere))
        driver.execute_async_script(TWO_FRAMES)
        if c.get_attribute("value") != str(held) or shown_level(driver, "Input C") != level_text(held_value):
            raise AssertionError("the held Input C fader jumped to %s (%s) while held at %d"
                                 % (c.get_attribute("value"), shown_level(driver, "Input C"), held))
    finally:
        ActionChains(driver).release().perform()
    wait.until(lambda d: shown_level(d, "Input C") == level_text(elsewhere))
    if device_value(args, "input<3>.volume") != elsewhere:
        raise AssertionError("releasing the Input C fader sent its old position to the device")
    print("ok: the held Input C fader kept its place and showed %s after release" % elsewhere, flush=True)

    # A preset recalled on the page is recalled on the device.
    press(driver, driver.find_element(By.CSS_SELECTOR, "button[aria-label^='Preset 2']"))
    until("the device recalls preset 2", lambda: "current_preset: 2" in zaxctl(args, "info", DEVICE_IP))
    wait.until(lambda d: d.find_element(By.CSS_SELECTOR, "button[aria-label^='Preset 2']").get_attribute("aria-current") == "true")
    print("ok: preset 2 recalled from the page", flush=True)

    # One channel's equaliser: a gain typed on the page reaches the band, a bypass made elsewhere shows.
    Select(driver.find_element(By.ID, "eq-channel")).select_by_value("output<2>")
    gain = driver.find_element(By.CSS_SELECTOR, "input[aria-label='Output 2 band 2 gain (dB)']")
    wait.until(lambda d: gain.get_attribute("value") != "")
    band = device_value(args, "output<2>.peq<2>").split(",")
    if len(band) != 4 or band[3] == "NA":
        raise AssertionError("output<2>.peq<2> of the simulator has no gain to edit: %r" % band)
    new_gain = "-4.5dB" if band[3] != "-4.5dB" else "3.0dB"
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", gain)
    gain.send_keys(Keys.CONTROL, "a")  # not clear(): it leaves the field, and the field shows the device's value again
    gain.send_keys(new_gain[:-2], Keys.ENTER)
    want = ",".join(band[:3] + [new_gain])
    until("the device takes band 2 of Output 2 as " + want, lambda: device_value(args, "output<2>.peq<2>") == want)
    zaxctl(args, "set", DEVICE_IP, "output<2>.peq<2>.bypass=on")
    wait.until(lambda d: d.find_element(By.CSS_SELECTOR, "button[aria-label='Output 2 band 2 bypass']")
               .get_attribute("aria-pressed") == "true")
    print("ok: band 2 of Output 2 edited on the page (%s) and bypassed elsewhere" % want, flush=True)

    # Names given elsewhere appear beside the faders and on the presets.
    names = {"input<1>": "Vocal", "input<2>": "Guitar", "input<3>": "Keys", "input<4>": "Bass",
             "output<1>": "Left", "output<2>": "Right", "output<3>": "Sub", "output<4>": "Stage"}
    zaxctl(args, "set", DEVICE_IP, *("%s.name=%s" % kv for kv in names.items()))
    zaxctl(args, "preset", DEVICE_IP, "rename", "Speech")
    wait.until(lambda d: d.execute_script(
        "return [...document.querySelectorAll('.channel .name')].map(e => e.textContent)") == list(names.values()))
    wait.until(lambda d: d.find_element(By.CSS_SELECTOR, "button[aria-current='true']").text == "2 Speech")
    print("ok: channel and preset names given with zaxctl shown on the page", flush=True)

    # Input B and Output 3 as changed above, preset 2 current.
    zaxctl(args, "set", DEVICE_IP, "input<2>.volume=-20.0dB", "output<3>.mute=on")
    wait.until(lambda d: shown_level(d, "Input B") == "-20.0 dB" and mute_pressed(d, "Output 3") == "true")
    driver.execute_script("window.scrollTo(0, 0)")
    if args.screenshot:
        driver.execute_async_script(TWO_FRAMES)
        if not driver.save_screenshot(os.path.abspath(args.screenshot)):
            raise AssertionError("the screenshot was not written to " + args.screenshot)
        print("screenshot: " + os.path.abspath(args.screenshot), flush=True)

    problems = [e for e in driver.get_log("browser")
                if e.get("level") == "SEVERE" and "WebSocket" not in e.get("message", "")
                and "ERR_CONNECTION_REFUSED" not in e.get("message", "")]
    if problems:
        raise AssertionError("the page logged errors: %r" % problems)


def check_reconnect(args, driver, server):
    """The server goes away and comes back: the page says so, links again and catches up."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    wait = WebDriverWait(driver, WAIT_S)
    server.stop()
    wait.until(lambda d: d.find_element(By.ID, "status").get_attribute("data-state") == "lost")
    zaxctl(args, "set", DEVICE_IP, "input<2>.volume=-3.5dB")
    server.start()
    WebDriverWait(driver, 40).until(lambda d: d.find_element(By.ID, "status").text == "Linked to Web Test")
    wait.until(lambda d: shown_level(d, "Input B") == "-3.5 dB")
    print("ok: the page linked again after the server restarted and shows the change made meanwhile", flush=True)


def check_token(args, driver, server, token_file):
    """A server that wants a token: the page without it says it is not allowed; with the token in
    its fragment (as the console's address carries it) it links and follows the device."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    wait = WebDriverWait(driver, WAIT_S)
    server.stop()
    url = server.start("--token-file", token_file)
    with open(token_file, encoding="utf-8") as f:
        token = f.read().strip()
    if not token:
        raise AssertionError("zaxctl serve --token-file left no token in " + token_file)
    page = url.split("#")[0]
    driver.get("about:blank")
    driver.get(page)
    wait.until(lambda d: d.find_element(By.ID, "status").get_attribute("data-state") == "denied")
    driver.get("about:blank")  # a new fragment alone would not load the page again
    driver.get(page + "#token=" + urllib.parse.quote(token, safe=""))
    wait.until(lambda d: d.find_element(By.ID, "status").text == "Linked to Web Test")
    zaxctl(args, "set", DEVICE_IP, "input<4>.volume=-12.5dB")
    wait.until(lambda d: shown_level(d, "Input D") == "-12.5 dB")
    print("ok: with a token required the page says it is not allowed, and links with the token", flush=True)


def run(args):
    for what, path in (("Chromium", args.chromium), ("chromedriver", args.chromedriver)):
        if not path or not os.access(path, os.X_OK):
            skip("%s is not installed (Debian: chromium, chromium-driver)" % what)
    import_selenium()

    if os.environ.get(PRIVATE_NET_MARK):
        loopback_up()
    elif shutil.which("unshare"):
        status = run_in_private_network()
        if status is not None:
            return status
    if not may_bind_device_ports():
        print("FAIL: the device's ports (886 and up) need root, and no private user and network "
              "namespace is available here (unshare --user --map-root-user --net)", flush=True)
        return 1

    devsim = driver = browser = None
    scratch = tempfile.mkdtemp(prefix="zax-web-remote-")
    # Settings, tokens and remembered devices of this run's own, not the user's.
    for variable in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        os.environ[variable] = os.path.join(scratch, variable.lower())
        os.makedirs(os.environ[variable], exist_ok=True)
    server = Server(args)
    try:
        devsim = Process("zax-devsim", [args.devsim, "--ip", DEVICE_IP, "--name", "Web Test",
                                        "--inputs", "4", "--outputs", "4"])
        devsim.wait_for_line(r"^zax-devsim ready", WAIT_S)
        url = server.start()
        print("page: " + url, flush=True)
        browser = Browser(args, os.path.join(scratch, "profile"))
        driver = start_browser(args, browser)
        check_page(args, driver, url)
        check_reconnect(args, driver, server)
        check_token(args, driver, server, os.path.join(scratch, "remote-token"))
        print("PASS", flush=True)
        return 0
    except Exception:
        traceback.print_exc()
        for name, p in (("zax-devsim", devsim), ("zaxctl serve", server.process)):
            if p is not None and p.proc.poll() is not None:
                print("%s had ended with status %s" % (name, p.proc.poll()), flush=True)
        if driver is not None:
            try:
                print("status line: " + driver.find_element("id", "status").text, flush=True)
                for entry in driver.get_log("browser"):
                    print("browser: %s" % entry, flush=True)
            except Exception:
                pass
        return 1
    finally:
        if driver is not None:
            try:
                driver.quit()
            except Exception:
                traceback.print_exc()
        if browser is not None:
            browser.stop()
        server.stop()
        if devsim is not None:
            devsim.stop(quit_line="quit")
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    args = parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # ctest's timeout: the finally blocks still run
    sys.exit(run(args))


if __name__ == "__main__":
    main()
