#!/usr/bin/python3
"""The routing page in headless Chromium against kweave serve and kweave-sim
on loopback: a click on a matrix cell routes the receiver (read back from the
simulated devices by a fresh scan), and the page follows the event stream,
also for a route another client makes.

    page_browser_test.py KWEAVE KWEAVE_SIM FREE_PORTS [--screenshot OUT.png]

Exits 77 (skipped) when Chromium, its driver or Selenium is not installed."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


def skip(why):
    print(f"SKIPPED: {why} (install chromium, chromium-driver and python3-selenium: scripts/setup)")
    # Where the browser must be there (CI), its absence is a failure.
    sys.exit(1 if os.environ.get("KWEAVE_REQUIRE_BROWSER") == "1" else SKIP)


def await_browser_install():
    """scripts/test installs the browser while the tree builds; the file
    appears when that install has ended."""
    ready = os.environ.get("KWEAVE_BROWSER_READY_FILE")
    if not ready:
        return
    start = time.monotonic()
    while not os.path.exists(ready) and time.monotonic() - start < 90:
        time.sleep(0.5)
    waited = time.monotonic() - start
    if waited >= 1:
        print(f"waited {waited:.0f} s for the browser install")


await_browser_install()
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.common.exceptions import StaleElementReferenceException
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip("python3-selenium is not installed")
if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)):
    skip("chromium or chromium-driver is not installed")

# As root, the whole test runs in a network namespace of its own that has
# nothing but loopback, so not even the browser can reach the LAN.
if os.geteuid() == 0 and shutil.which("unshare") and shutil.which("ip") and not os.environ.get("KWEAVE_OWN_NETNS"):
    os.environ["KWEAVE_OWN_NETNS"] = "1"
    os.execvp("unshare", ["unshare", "--net", "--", sys.executable] + sys.argv)
if os.environ.get("KWEAVE_OWN_NETNS"):
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)

kweave, kweave_sim, free_ports = sys.argv[1:4]
screenshot = sys.argv[5] if len(sys.argv) > 5 and sys.argv[4] == "--screenshot" else None

# The browser talks to 127.0.0.1 only: every other host name resolves to
# nothing, anything else would go to a proxy that is not there, and the
# browser's own background traffic is off.
BROWSER_FLAGS = [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1200,900",
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
    "--proxy-server=http://127.0.0.1:9", "--dns-prefetch-disable",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--disable-domain-reliability", "--disable-client-side-phishing-detection",
    "--disable-breakpad", "--no-first-run", "--no-pings", "--metrics-recording-only",
    "--disable-features=OptimizationHints,MediaRouter,Translate,AutofillServerCommunication",
]


class Processes:
    def __init__(self):
        self.started = []

    def start(self, args, env, **kwargs):
        process = subprocess.Popen(args, env=env, **kwargs)
        self.started.append(process)
        return process

    def stop(self):
        # Only what this test started, by its own handle.
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def http(method, url, token=None, body=None):
    request = urllib.request.Request(url, method=method, data=None if body is None else json.dumps(body).encode())
    if token:
        request.add_header("Authorization", "Bearer " + token)
    # The proxy variables of the environment must not take loopback elsewhere.
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    try:
        with opener.open(request, timeout=15) as reply:
            return reply.status, json.loads(reply.read() or b"null")
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read() or b"null")
    except OSError:
        return None, None


def wait_for(what, check, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = check()
        if result:
            return result
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def until(driver, condition):
    # Every event redraws the matrix, so an element just found can be gone a
    # moment later: look it up again rather than fail.
    return WebDriverWait(driver, 15, ignored_exceptions=[StaleElementReferenceException]).until(condition)


def act_on(driver, element_id, action):
    """Runs action on the element, looked up again if a redraw replaced it."""
    for _ in range(5):
        try:
            return action(driver.find_element(By.ID, element_id))
        except StaleElementReferenceException:
            time.sleep(0.1)
    raise AssertionError(f"{element_id} kept being redrawn")


def main():
    processes = Processes()
    folder = tempfile.mkdtemp(prefix="kweave-page-")
    driver = None
    try:
        pc_port, device_port, http_port = subprocess.check_output([free_ports, "3"], text=True).split()
        env = dict(os.environ)
        # The loopback override first: nothing here may use the production
        # settings, which broadcast onto the machine's LAN.
        env.update(KWEAVE_LOCAL_IP="127.0.0.1", KWEAVE_PC_PORTS=f"{pc_port},{pc_port}",
                   KWEAVE_DEVICE_PORTS=f"{device_port},{device_port}", KWEAVE_BROADCAST="127.0.0.1")
        sim = processes.start([kweave_sim, "--tx", "2", "--rx", "3"], env, stdout=subprocess.PIPE, text=True)
        if sim.stdout.readline().strip() != "kweave-sim: ready":
            raise AssertionError("kweave-sim did not start")
        token_file = os.path.join(folder, "token")
        serve_log = os.path.join(folder, "serve.log")
        server = processes.start([kweave, "serve", "--listen", f"127.0.0.1:{http_port}", "--token-file", token_file,
                                  "--time", "1", "--file", os.path.join(folder, "modes.xml")], env,
                                 stdout=open(serve_log, "w"), stderr=subprocess.STDOUT)
        base = f"http://127.0.0.1:{http_port}"
        devices = wait_for("the first scan", lambda: (lambda r: r[1] if r[0] == 200 else None)(http("GET", base + "/api/devices")))
        token = open(token_file).read().strip()
        tx = [d for d in devices if d["kind"] == "Tx"]
        rx = [d for d in devices if d["kind"] == "Rx"]
        # A receiver and a transmitter it does not show yet.
        target_rx, target_tx = next((r, t) for r in rx for t in tx if r["groupId"] != t["groupId"])

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in BROWSER_FLAGS:
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service(executable_path=DRIVER), options=options)
        driver.get(f"{base}/#token={token}")
        cell_id = f"cell-{target_rx['mac']}-{target_tx['mac']}"
        until(driver, lambda d: d.find_element(By.ID, cell_id))
        until(driver, lambda d: d.find_element(By.ID, "live").text.startswith("live"))
        assert "on" not in act_on(driver, cell_id, lambda cell: cell.get_attribute("class").split())
        act_on(driver, cell_id, lambda cell: cell.click())

        # The page shows it from the event stream (the click's answer changes no cell)...
        until(driver,
            lambda d: "on" in d.find_element(By.ID, cell_id).get_attribute("class").split())
        row = driver.find_element(By.ID, f"device-Rx-{target_rx['mac']}")
        assert row.find_elements(By.TAG_NAME, "td")[3].text == str(target_tx["groupId"]), row.text
        # ...and the simulated receiver holds it: a fresh scan reads it from the device.
        status, scanned = http("POST", base + "/api/scan", token)
        assert status == 200, (status, scanned)
        now = next(d for d in scanned if d["mac"] == target_rx["mac"])
        assert now["groupId"] == target_tx["groupId"], now

        # A route made by another client reaches the open page too.
        other_rx = next(r for r in rx if r["mac"] != target_rx["mac"])
        other_tx = next(t for t in tx if t["groupId"] != other_rx["groupId"])
        status, _ = http("POST", base + "/api/route", token, {"rx": other_rx["name"], "tx": other_tx["mac"]})
        assert status == 200, status
        other_id = f"cell-{other_rx['mac']}-{other_tx['mac']}"
        until(driver,
            lambda d: "on" in d.find_element(By.ID, other_id).get_attribute("class").split())
        # From the keyboard: Enter on a focused cell routes, and the focus
        # stays on that cell through the redraw the event brings.
        key_tx = next(t for t in tx if t["groupId"] != target_tx["groupId"])
        key_id = f"cell-{target_rx['mac']}-{key_tx['mac']}"
        act_on(driver, key_id, lambda cell: cell.send_keys(Keys.ENTER))
        until(driver,
            lambda d: "on" in d.find_element(By.ID, key_id).get_attribute("class").split())
        assert driver.switch_to.active_element.get_attribute("id") == key_id, "the focus left the cell"
        if screenshot:
            driver.save_screenshot(screenshot)
        driver.quit()
        driver = None
        # SIGTERM ends it the clean way, after any change under way.
        server.terminate()
        server.wait(timeout=20)
        log = open(serve_log).read()
        assert log.rstrip().endswith("kweave serve: stopped"), log
        assert token not in log, "the token must never be written out"
        print("page routed", target_rx["name"], "to", target_tx["name"], "by click and to", key_tx["name"],
              "by Enter, and followed a route made elsewhere")
        return 0
    finally:
        if driver is not None:
            driver.quit()
        processes.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
