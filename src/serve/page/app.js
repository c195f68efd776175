// The routing page: the device list from /api/devices, kept current by the
// event stream; every change goes to the API with the token. Device names
// are only ever set as text, never as markup.
"use strict";

const state = { devices: [], modes: [], lastSeq: 0 };

function token() { return localStorage.getItem("kweave-token") || ""; }

function takeTokenFromAddress() {
  // #token=… lets a launcher open the page ready to use; the fragment never
  // reaches the server and is removed from the address bar at once.
  const match = location.hash.match(/^#token=([0-9A-Za-z._~-]+)$/);
  if (match) {
    localStorage.setItem("kweave-token", match[1]);
    history.replaceState(null, "", location.pathname);
  }
}

function say(text, bad) {
  const status = document.getElementById("status");
  status.textContent = text;
  status.className = bad ? "bad" : "";
}

async function getJson(path) {
  const reply = await fetch(path, { cache: "no-store" });
  if (!reply.ok) throw new Error((await reply.json().catch(() => ({}))).error || reply.statusText);
  return reply.json();
}

async function post(path, body) {
  const reply = await fetch(path, {
    method: "POST",
    headers: { "Content-Type": "application/json", "Authorization": "Bearer " + token() },
    body: body === undefined ? "" : JSON.stringify(body),
  });
  const answer = await reply.json().catch(() => ({}));
  if (reply.status === 401) throw new Error("the token is missing or wrong: paste it above");
  if (answer.error) throw new Error(answer.error);
  return { ok: reply.ok, answer };
}

function el(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  if (className) node.className = className;
  return node;
}

function labelled(device) {
  const th = el("th", device.name || "(no name)");
  th.appendChild(el("span", device.mac + " · group " + device.groupId, "sub"));
  return th;
}

function renderMatrix() {
  const table = document.getElementById("matrix");
  // Every event redraws the matrix; the keyboard's place in it stays.
  const focused = document.activeElement && table.contains(document.activeElement) ? document.activeElement.id : "";
  table.replaceChildren();
  const tx = state.devices.filter((d) => d.kind === "Tx");
  const rx = state.devices.filter((d) => d.kind === "Rx");
  if (tx.length === 0 || rx.length === 0) {
    table.appendChild(el("caption", "No transmitters or no receivers found yet."));
    return;
  }
  const head = el("tr");
  head.appendChild(el("th", "Rx \\ Tx"));
  for (const t of tx) head.appendChild(labelled(t)).classList.add("tx");
  table.appendChild(el("thead")).appendChild(head);
  const body = table.appendChild(el("tbody"));
  for (const r of rx) {
    const row = body.appendChild(el("tr"));
    row.appendChild(labelled(r));
    for (const t of tx) {
      const on = r.groupId === t.groupId;
      const cell = row.appendChild(el("td", on ? "● showing" : "", on ? "cell on" : "cell"));
      cell.id = "cell-" + r.mac + "-" + t.mac;
      cell.title = "Show " + t.name + " on " + r.name;
      // A cell is a button for the keyboard too: Tab to it, Enter or Space routes.
      cell.tabIndex = 0;
      cell.setAttribute("role", "button");
      cell.addEventListener("click", () => route(r, t, cell));
      cell.addEventListener("keydown", (e) => {
        if (e.key !== "Enter" && e.key !== " ") return;
        e.preventDefault();
        route(r, t, cell);
      });
    }
  }
  if (focused) document.getElementById(focused)?.focus();
}

function renderDevices() {
  const body = document.querySelector("#devices tbody");
  body.replaceChildren();
  for (const d of state.devices) {
    const row = body.appendChild(el("tr"));
    row.id = "device-" + d.kind + "-" + d.mac;
    for (const value of [d.kind, d.deviceId, d.name, d.groupId, d.ip, d.mac]) row.appendChild(el("td", String(value)));
  }
}

function renderModes() {
  const box = document.getElementById("modes");
  box.replaceChildren();
  if (state.modes.length === 0) box.appendChild(el("p", "No modes saved.", "hint"));
  for (const mode of state.modes) {
    const button = box.appendChild(el("button", mode.name));
    button.addEventListener("click", () => applyMode(mode.name));
  }
}

function render() { renderMatrix(); renderDevices(); }

async function route(rx, tx, cell) {
  cell.classList.add("busy");
  say("Routing " + tx.name + " to " + rx.name + "…");
  try {
    const { ok, answer } = await post("/api/route", { rx: rx.mac, tx: tx.mac });
    const result = answer.routes && answer.routes[0];
    say(ok ? rx.name + " now shows " + tx.name : rx.name + " did not take it (" + (result ? result.set : "?") + ")", !ok);
  } catch (e) {
    say(e.message, true);
  } finally {
    cell.classList.remove("busy");
  }
}

async function applyMode(name) {
  say("Applying " + name + "…");
  try {
    const { ok } = await post("/api/modes/" + encodeURIComponent(name) + "/apply");
    say(ok ? "Mode " + name + " applied" : "Mode " + name + ": not every device took it", !ok);
  } catch (e) {
    say(e.message, true);
  }
}

async function reload() {
  try {
    state.devices = await getJson("/api/devices");
    render();
  } catch (e) {
    say(e.message, true);
  }
}

function sameDevice(a, b) { return a.kind === b.kind && a.mac === b.mac; }

function onDeviceEvent(type, data) {
  const device = data.device;
  const index = state.devices.findIndex((d) => sameDevice(d, device));
  if (type === "device-lost") { if (index >= 0) state.devices.splice(index, 1); }
  else if (index >= 0) state.devices[index] = device;
  else state.devices.push(device);
  state.devices.sort((a, b) => (a.kind === b.kind ? 0 : a.kind === "Tx" ? -1 : 1));
  render();
}

function listen() {
  const live = document.getElementById("live");
  const events = new EventSource("/api/events");
  events.addEventListener("open", () => { live.textContent = "live"; live.className = "live"; });
  events.addEventListener("error", () => { live.textContent = "reconnecting…"; live.className = "live off"; });
  events.addEventListener("hello", (e) => { state.lastSeq = JSON.parse(e.data).seq; reload(); });
  const seen = (e) => {
    const seq = Number(e.lastEventId);
    // A skipped number means events were lost: fetch the whole state again.
    const gap = state.lastSeq && seq !== state.lastSeq + 1;
    state.lastSeq = seq;
    live.textContent = "live · event " + seq;
    if (gap) reload();
    return !gap;
  };
  for (const type of ["device-found", "device-changed", "device-lost"]) {
    events.addEventListener(type, (e) => { if (seen(e)) onDeviceEvent(type, JSON.parse(e.data)); });
  }
  for (const type of ["route-applied", "mode-applied"]) events.addEventListener(type, seen);
}

async function start() {
  takeTokenFromAddress();
  const input = document.getElementById("token");
  input.value = token();
  document.getElementById("token-form").addEventListener("submit", (e) => {
    e.preventDefault();
    localStorage.setItem("kweave-token", input.value.trim());
    say("Token saved in this browser");
  });
  listen();
  try { state.modes = await getJson("/api/modes"); } catch (e) { say(e.message, true); }
  renderModes();
}

start();
