// The plant page: every device of the store with its status light, last reading, open alerts and
// last change. Every text comes from the store, which other programs write: it only ever reaches
// the page as text nodes, never as markup.
"use strict";

const refreshMs = 5000;
const $ = (id) => document.getElementById(id);

// What each light says, in words beside its colour.
const lights = {
  ok: "OK",
  alert: "Alert",
  silent: "Not answering",
  unknown: "Not polled yet",
};

// An ISO-8601 time as this browser's local time; the text as it came when it is no time.
function when(iso) {
  if (!iso) return "";
  const time = new Date(iso);
  return isNaN(time.getTime()) ? iso : time.toLocaleString();
}

function deviceCell(device) {
  const name = [device.manufacturer, device.model].filter((part) => part).join(" ");
  return el("td", {class: "device"},
            el("div", {class: "tag"}, device.tag || "(no tag)"),
            el("div", {class: "hint"}, name),
            el("div", {class: "hint"}, "ID " + device.deviceId + " at " + device.url +
                       (device.address ? ", address " + device.address : "")));
}

function statusCell(device) {
  return el("td", {class: "status"},
            el("span", {class: "light " + device.health, title: lights[device.health]},
               lights[device.health]),
            device.lastSeen ? el("div", {class: "hint"}, "seen " + when(device.lastSeen)) : null);
}

function readingsCell(device) {
  if (device.readings.length === 0) return el("td", {class: "readings hint"}, "none yet");
  return el("td", {class: "readings"},
            device.readings.map((reading) =>
                el("div", {class: "reading", title: reading.name},
                   el("span", {class: "label"}, reading.label || reading.name), " ",
                   el("span", {class: "value"}, reading.value), " ",
                   el("span", {class: "unit"}, reading.unit))),
            device.readingsAt ? el("div", {class: "hint"}, when(device.readingsAt)) : null);
}

function alertsCell(device) {
  if (device.alerts.length === 0) return el("td", {class: "alerts hint"}, "none");
  return el("td", {class: "alerts"},
            el("ul", {}, device.alerts.map((alert) =>
                el("li", {}, alert.text,
                   alert.since ? el("span", {class: "hint"}, " since " + when(alert.since))
                               : null))));
}

function changeCell(device) {
  const change = device.lastChange;
  if (!change) return el("td", {class: "change hint"}, "none recorded");
  const what = change.variable ? change.variable + ": " + change.old + " → " + change.new : "";
  const by = [change.who, when(change.at)].filter((part) => part).join(", ");
  return el("td", {class: "change"},
            what ? el("div", {}, what) : null,
            by ? el("div", {class: "hint"}, by) : null);
}

async function openDevice(device, button) {
  button.disabled = true;
  $("plant-message").textContent = "";
  button.textContent = "Connecting…";
  try {
    const response = await fetch("/api/plant/open", {
      method: "POST",
      headers: {"Content-Type": "application/json"},
      body: JSON.stringify({key: device.key}),
    });
    const data = await response.json();
    if (!response.ok) throw new Error(data.error || "status " + response.status);
    window.location.assign(data.page);
  } catch (e) {
    $("plant-message").textContent =
        "Cannot open " + (device.tag || device.deviceId) + ": " + e.message;
  } finally {
    button.disabled = false;
    button.textContent = "Open";
  }
}

function deviceRow(device) {
  const open = el("button", {type: "button", class: "run"}, "Open");
  open.addEventListener("click", () => openDevice(device, open));
  return el("tr", {"data-key": device.key, class: device.health},
            deviceCell(device), statusCell(device), readingsCell(device), alertsCell(device),
            changeCell(device), el("td", {}, open));
}

function showPlant(plant) {
  const counts = plant.counts;
  $("plant-title").textContent = "Plant: " + plant.devices.length + " device" +
                                 (plant.devices.length === 1 ? "" : "s");
  $("plant-counts").replaceChildren(
      ...Object.keys(lights).filter((light) => counts[light] > 0).map((light) =>
          el("span", {class: "light " + light}, counts[light] + " " + lights[light])));
  $("devices").replaceChildren(...plant.devices.map(deviceRow));
  $("plant-empty").hidden = plant.devices.length > 0;
  $("plant-updated").textContent = "as of " + new Date().toLocaleTimeString();
}

async function refresh() {
  try {
    const response = await fetch("/api/plant");
    const data = await response.json();
    if (!response.ok) throw new Error(data.error || "status " + response.status);
    $("plant-problem").hidden = true;
    showPlant(data);
  } catch (e) {
    $("plant-problem").hidden = false;
    $("plant-problem").textContent = "The plant could not be read: " + e.message;
  } finally {
    setTimeout(refresh, refreshMs);
  }
}

refresh();
