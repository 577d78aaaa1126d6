// The device page. It holds no device state of its own: every value it shows comes from the
// server, and every change goes to the server, which checks it as `ddhost write` does.
"use strict";

const pageId = Array.from(crypto.getRandomValues(new Uint8Array(8)),
                          (b) => b.toString(16).padStart(2, "0")).join("");
const ui = {
  lang: "en",
  version: -1,
  state: null,
  openMenus: new Set(),  // names of the submenus the person opened
  editing: new Set(),    // names of the variables whose editor is open
  loading: false,
  again: false,          // a forced refresh asked for while one ran
};

const $ = (id) => document.getElementById(id);

async function api(method, path, body) {
  const options = {method, headers: {}};
  if (body !== undefined) {
    options.headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(Object.assign({page: pageId}, body));
  }
  let response;
  try {
    response = await fetch(path, options);
  } catch (e) {
    return {ok: false, status: 0, data: {error: "the server does not answer (" + e.message + ")"}};
  }
  let data = {};
  try {
    data = await response.json();
  } catch (e) {
    data = {error: "the server sent no JSON"};
  }
  return {ok: response.ok, status: response.status, data};
}

function log(text, kind) {
  const time = new Date().toLocaleTimeString();
  const item = el("li", {class: kind || ""}, time + "  " + text);
  $("log").prepend(item);
  while ($("log").children.length > 50) $("log").lastChild.remove();
}

function query(params) {
  return "?" + new URLSearchParams(Object.assign({lang: ui.lang, page: pageId}, params)).toString();
}

// ---- state: connection, status, busy --------------------------------------------------------

function busyElsewhere() {
  return ui.state && ui.state.busy && !ui.state.busy.mine;
}

function showState(state) {
  ui.state = state;
  const device = state.online
      ? state.name + (state.tag ? " “" + state.tag + "”" : "") + " at " + state.device + " — " +
        state.identity
      : state.name + " offline — the host's own values; nothing is sent";
  $("device").textContent = device;
  $("plant-link").hidden = !state.plant;
  if (state.plant) $("plant-link").href = state.plant;
  document.title = state.name + (state.tag ? " " + state.tag : "") + " — ddhost";
  $("device").className = state.online ? (state.problem ? "lost" : "online") : "offline";
  $("problem").hidden = !state.problem;
  $("problem").textContent = state.problem ? "Connection: " + state.problem : "";
  const status = $("status");
  status.replaceChildren();
  if (state.online) {
    if (state.status.length === 0)
      status.append(el("span", {class: "ok"}, "Status: OK, the device reports no fault or warning"));
    for (const entry of state.status)
      status.append(el("span", {class: "bits", "data-name": entry.name},
                       entry.label + ": " + entry.words.join(", ")));
  }
  const busy = $("busy");
  busy.hidden = !busyElsewhere();
  busy.textContent = busyElsewhere()
      ? "Busy: the method “" + state.busy.method + "” runs from another page; changes wait until it ends."
      : "";
  document.body.classList.toggle("busy", !!busyElsewhere());
  const lang = $("lang");
  if (lang.options.length === 0)
    for (const tag of state.languages) lang.append(el("option", {value: tag}, tag));
  if (window.runDialog) window.runDialog.update(state);
  if (window.configPane) window.configPane.update(state);
}

// ---- the menu tree --------------------------------------------------------------------------

function variableRow(item) {
  const row = el("div", {class: "item variable", "data-name": item.name});
  fillVariableRow(row, item);
  return row;
}

function fillVariableRow(row, item) {
  // A new value changes the value's text only, so that a button is not replaced under a click.
  const shape = JSON.stringify(Object.assign({}, item, {value: null, busy: busyElsewhere(),
                                                       online: ui.state && ui.state.online}));
  const oldValue = row.querySelector(":scope > .line > .value");
  if (oldValue && row.dataset.shape === shape) {
    if (oldValue.textContent !== item.value) oldValue.textContent = item.value;
    return;
  }
  row.dataset.shape = shape;
  row.classList.toggle("invalid", !item.valid);
  row.classList.toggle("readonly", !item.editable);
  row.title = item.valid ? (item.help || "") : (item.why || "not valid with the current values");
  const value = el("span", {class: "value"}, item.value);
  const parts = [el("span", {class: "label"}, item.label), value];
  if (item.unit) parts.push(el("span", {class: "unit"}, item.unit));
  if (!item.valid) parts.push(el("span", {class: "note"}, "not valid"));
  const actions = el("span", {class: "actions"});
  if (item.editable && item.edit)
    actions.append(el("button", {class: "edit", disabled: busyElsewhere(),
                                 onclick: () => openEditor(row, item)}, "Edit"));
  if (ui.state && ui.state.online && item.valid)
    actions.append(el("button", {class: "read", title: "Read again from the device",
                                 disabled: busyElsewhere(), onclick: () => readAgain(item.name)},
                      "Read"));
  parts.push(actions);
  const line = el("div", {class: "line"}, parts);
  const old = row.querySelector(":scope > .line");
  if (old) old.replaceWith(line);
  else row.prepend(line);
}

function methodRow(item) {
  const row = el("div", {class: "item method", "data-method": item.name});
  row.classList.toggle("invalid", !item.valid);
  row.title = item.valid ? item.help || "" : "not valid with the current values";
  row.append(el("button", {class: "run", disabled: !item.valid || busyElsewhere(),
                           onclick: () => startMethod(item)}, item.label + " …"));
  if (item.purpose) row.append(el("span", {class: "hint"}, " " + item.purpose));
  return row;
}

function menuRow(item) {
  const details = el("details", {class: "item menu", "data-menu": item.name},
                     el("summary", {}, item.label),
                     el("div", {class: "items"}));
  details.addEventListener("toggle", () => {
    if (details.open) {
      ui.openMenus.add(item.name);
      loadMenu(item.name, details.querySelector(":scope > .items"));
    } else {
      ui.openMenus.delete(item.name);
    }
  });
  return details;
}

function otherRow(item) {
  return el("div", {class: "item other", "data-name": item.name}, el("span", {class: "label"}, item.label));
}

function itemKey(item) {
  return item.kind + ":" + item.name;
}

// Lays the items into a container, keeping the rows that are there (an open submenu, an
// editor) and updating their values in place.
function renderItems(container, items) {
  const existing = new Map();
  for (const child of Array.from(container.children)) existing.set(child.dataset.key, child);
  const rows = [];
  for (const item of items) {
    const key = itemKey(item);
    let row = item.kind === "method" ? null : existing.get(key);
    if (row && item.kind === "variable") {
      if (!ui.editing.has(item.name)) fillVariableRow(row, item);
    } else if (row && item.kind === "menu") {
      row.querySelector(":scope > summary").textContent = item.label;
    } else {
      row = item.kind === "menu" ? menuRow(item)
          : item.kind === "variable" ? variableRow(item)
          : item.kind === "method" ? methodRow(item)
          : otherRow(item);
      row.dataset.key = key;
    }
    rows.push(row);
  }
  // Rows already in place stay there: a row taken out of the page, even to be put back at once,
  // takes the focus from its editor, and the keys typed next go nowhere.
  const kept = new Set(rows);
  for (const child of Array.from(container.children)) if (!kept.has(child)) child.remove();
  rows.forEach((row, index) => {
    const there = container.children[index];
    if (there !== row) container.insertBefore(row, there || null);
  });
  for (const row of rows)
    if (row.tagName === "DETAILS" && ui.openMenus.has(row.dataset.menu) && !row.open) row.open = true;
}

async function loadMenu(name, container) {
  const answer = await api("GET", "/api/menu" + query({name}));
  if (!answer.ok) {
    container.replaceChildren(el("div", {class: "error"}, answer.data.error));
    return null;
  }
  renderItems(container, answer.data.items);
  return answer.data;
}

async function refreshTree() {
  if (!ui.state) return;
  const root = await loadMenu(ui.state.rootMenu, $("tree"));
  if (root) $("root-label").textContent = root.label;
  for (const details of document.querySelectorAll("details.menu[open]"))
    await loadMenu(details.dataset.menu, details.querySelector(":scope > .items"));
  const methods = await api("GET", "/api/methods" + query({}));
  if (methods.ok) {
    renderItems($("methods"), methods.data.items);
    renderItems($("helper-methods"), methods.data.helpers);
  }
}

// ---- editing --------------------------------------------------------------------------------

function editorControl(edit) {
  switch (edit.control) {
    case "number":
      return el("input", {type: "number", step: edit.integer ? "1" : "any", class: "entry",
                          value: edit.current,
                          title: (edit.min !== null ? "from " + edit.min : "") +
                                 (edit.max !== null ? " to " + edit.max : "")});
    case "list": {
      const select = el("select", {class: "entry"});
      for (const option of edit.options)
        select.append(el("option", {value: String(option.value),
                                    selected: String(option.value) === edit.current},
                         option.text));
      return select;
    }
    case "bits": {
      const box = el("span", {class: "entry bits"});
      const current = Number(edit.current) || 0;
      for (const option of edit.options)
        box.append(el("label", {}, el("input", {type: "checkbox", value: String(option.value),
                                                 checked: (current & option.value) !== 0}),
                      option.text));
      return box;
    }
    case "text":
      return el("input", {type: "text", class: "entry", value: edit.current,
                          maxlength: String(edit.size), size: String(Math.min(edit.size, 32)),
                          title: edit.packed ? "letters, digits and punctuation; lower case is sent as upper case" : ""});
    case "date":
      return el("input", {type: "date", class: "entry", value: edit.current});
    default:
      return el("input", {type: "text", class: "entry", value: edit.current});
  }
}

function enteredText(control) {
  if (control.classList.contains("bits")) {
    let value = 0;
    for (const box of control.querySelectorAll("input:checked")) value |= Number(box.value);
    return String(value);
  }
  return control.value;
}

function closeEditor(row, name) {
  ui.editing.delete(name);
  const editor = row.querySelector(":scope > .editor");
  if (editor) editor.remove();
}

function openEditor(row, item) {
  if (ui.editing.has(item.name)) return;
  ui.editing.add(item.name);
  const control = editorControl(item.edit);
  const error = el("div", {class: "error"});
  const range = item.edit.control === "number" && (item.edit.min !== null || item.edit.max !== null)
      ? el("span", {class: "range"}, "range " + (item.edit.min ?? "–") + " … " + (item.edit.max ?? "–"))
      : null;
  const write = async () => {
    error.textContent = "";
    const answer = await api("POST", "/api/write", {name: item.name, value: enteredText(control)});
    if (!answer.ok) {
      error.textContent = answer.data.error;
      log(answer.data.error, "refused");
      return;
    }
    log(answer.data.message + (answer.data.refreshed && answer.data.refreshed.length
                               ? "; changed with it: " + answer.data.refreshed.join("; ") : ""),
        "done");
    if (answer.data.locked) log(answer.data.locked, "error");
    closeEditor(row, item.name);
    await tick(true);
  };
  const editor = el("form", {class: "editor", onsubmit: (e) => { e.preventDefault(); write(); }},
                    control, range,
                    el("button", {type: "submit", class: "write"}, "Write"),
                    el("button", {type: "button", class: "cancel",
                                  onclick: () => closeEditor(row, item.name)}, "Cancel"),
                    error);
  row.append(editor);
  const first = editor.querySelector("input, select");
  if (first) first.focus();
}

async function readAgain(name) {
  const answer = await api("POST", "/api/read", {names: [name]});
  if (!answer.ok) log(answer.data.error, "refused");
  else if (answer.data.unknown[name]) log(name + ": " + answer.data.unknown[name], "refused");
  else log("read " + name + " from the device", "done");
  await tick(true);
}

// ---- methods: the run's dialog ------------------------------------------------------------

async function startMethod(item) {
  const answer = await api("POST", "/api/run", {name: item.name, lang: ui.lang});
  if (!answer.ok) {
    log(answer.data.error, "refused");
    return;
  }
  log("started " + item.label, "done");
  await tick(true);
}

// One line of the run's history, from the events the run logs.
function eventText(event) {
  const answer = (a) => (a === null || a === undefined ? "cancelled" : a);
  switch (event.event) {
    case "run": return event.abort_method ? "abort method " + event.method : "";
    case "acknowledge": return event.prompt + "  → " + (event.answer === "cancel" ? "cancelled" : "OK");
    case "choice": return event.prompt + "  → " + answer(event.option);
    case "value": return event.prompt + "  → " + answer(event.answer);
    case "wait": return event.text + (event.cancelled ? "  (cancelled)" : "");
    case "send": return "command " + event.command + (event.name ? " " + event.name : "") + ": " +
                        (event.problem || event.response || "");
    case "response_status": case "note": return event.text;
    case "abort": return "aborting: " + event.reason;
    default: return event.text || "";
  }
}

const runDialog = {
  shown: null,  // the key of what the dialog shows now

  update(state) {
    const run = state.run && state.run.mine ? state.run : null;
    $("dialog").hidden = !run;
    if (!run) {
      this.shown = null;
      return;
    }
    $("dialog-title").textContent = run.label;
    const history = $("dialog-history");
    history.replaceChildren(...run.events.map(eventText).filter((t) => t)
                                         .map((t) => el("div", {class: "event"}, t)));
    history.scrollTop = history.scrollHeight;
    const key = run.ending ? "end" : run.question ? "q" + run.question.id : "working";
    if (key === this.shown) return;
    this.shown = key;
    $("dialog-error").textContent = "";
    if (run.ending) this.showEnding(run.ending);
    else if (run.question) this.showQuestion(run.question);
    else this.showWorking();
  },

  buttons(...buttons) {
    $("dialog-buttons").replaceChildren(...buttons);
  },

  abortButton() {
    return el("button", {type: "button", class: "abort", onclick: () => this.send("/api/run/cancel", {})}, "Abort");
  },

  async send(path, body) {
    const answer = await api("POST", path, body);
    if (!answer.ok) {
      $("dialog-error").textContent = answer.data.error;
      return;
    }
    await tick(true);
  },

  showWorking() {
    $("dialog-question").replaceChildren(el("p", {class: "working"}, "The method is working…"));
    this.buttons(this.abortButton());
  },

  showEnding(ending) {
    const text = ending.ending === "normal" ? "The method ended."
        : (ending.ending === "aborted" ? "The method was aborted: " : "The method failed: ") + ending.reason;
    $("dialog-question").replaceChildren(el("p", {id: "dialog-ending", "data-ending": ending.ending}, text));
    this.buttons(el("button", {type: "button", class: "close", onclick: () => this.send("/api/run/close", {})}, "Close"));
  },

  showQuestion(question) {
    const body = [el("p", {class: "prompt"}, question.prompt)];
    const id = question.id;
    const ok = (extra) => this.send("/api/run/answer", Object.assign({id}, extra));
    switch (question.kind) {
      case "acknowledge":
        this.buttons(el("button", {type: "button", class: "ok", onclick: () => ok({})}, "OK"), this.abortButton());
        break;
      case "choose": {
        const choices = el("div", {class: "choices"});
        question.options.forEach((option, index) => {
          choices.append(el("label", {"data-option": option},
                            el("input", {type: "radio", name: "choice", value: String(index),
                                         checked: index === 0}),
                            (index + 1) + ") " + option));
        });
        body.push(choices);
        const picked = () => Number((choices.querySelector("input:checked") || {value: 0}).value);
        this.buttons(el("button", {type: "button", class: "ok", onclick: () => ok({choice: picked()})}, "OK"),
                     this.abortButton());
        break;
      }
      case "enter": {
        if (question.subject) body.push(el("div", {class: "subject"}, question.subject));
        if (question.current) body.push(el("div", {class: "current"}, "now: " + question.current));
        if (question.accepts) body.push(el("div", {class: "accepts"}, question.accepts));
        const input = el("input", {type: question.secret ? "password" : "text", class: "entry", autocomplete: "off"});
        const form = el("form", {onsubmit: (e) => { e.preventDefault(); ok({text: input.value}); }}, input);
        body.push(form);
        this.buttons(el("button", {type: "button", class: "ok", onclick: () => ok({text: input.value})}, "OK"),
                     this.abortButton());
        setTimeout(() => input.focus(), 0);
        break;
      }
      case "wait":
        body.push(el("p", {class: "waiting"}, "waiting " + question.seconds + " s…"));
        this.buttons(this.abortButton());
        break;
      default:
        this.buttons(this.abortButton());
    }
    $("dialog-question").replaceChildren(...body);
  },
};
window.runDialog = runDialog;

// ---- configurations: saved as files, compared --------------------------------------------

const configPane = {
  update(state) {
    $("config-pane").hidden = false;
    $("config-save").hidden = !state.online;
    $("config-save").disabled = busyElsewhere();
    $("config-compare-button").disabled = busyElsewhere();
  },

  async save() {
    const answer = await api("POST", "/api/config/save", {});
    if (!answer.ok) {
      log(answer.data.error, "refused");
      return;
    }
    // The file goes where the browser puts downloads; the server writes nothing.
    const link = el("a", {href: URL.createObjectURL(new Blob([answer.data.text], {type: "application/json"})),
                          download: answer.data.file});
    document.body.append(link);
    link.click();
    link.remove();
    log("saved " + answer.data.values + " values of " + answer.data.describe + " as " + answer.data.file, "done");
    await tick(true);
  },

  async compare() {
    const read = async (input) => {
      const file = input.files && input.files[0];
      return file ? {name: file.name, text: await file.text()} : null;
    };
    const file = await read($("config-file"));
    const out = $("config");
    if (!file) {
      out.replaceChildren(el("div", {class: "error"}, "choose a configuration file first"));
      return;
    }
    const answer = await api("POST", "/api/config/compare",
                             {file, other: await read($("config-other")), all: $("config-all").checked});
    if (!answer.ok) {
      out.replaceChildren(el("div", {class: "error"}, answer.data.error));
      return;
    }
    const result = answer.data;
    const rows = result.differences.map((d) =>
        el("tr", {"data-name": d.variable}, el("td", {}, d.title), el("td", {class: "a"}, d.a),
           el("td", {class: "b"}, d.b)));
    out.replaceChildren(
        el("div", {class: "sides"}, el("div", {class: "a"}, "− " + result.a), el("div", {class: "b"}, "+ " + result.b)),
        rows.length === 0
            ? el("p", {class: "same", id: "config-result", "data-count": "0"}, "no difference")
            : el("table", {id: "config-result", "data-count": String(rows.length)},
                 el("tr", {}, el("th", {}, rows.length + (rows.length === 1 ? " variable differs" : " variables differ")),
                    el("th", {}, "−"), el("th", {}, "+")),
                 rows));
    await tick(true);
  },
};
window.configPane = configPane;
$("config-save").addEventListener("click", () => configPane.save());
$("config-compare").addEventListener("submit", (e) => { e.preventDefault(); configPane.compare(); });

// ---- the trend ------------------------------------------------------------------------------

const svgNs = "http://www.w3.org/2000/svg";

function svg(tag, attrs, text) {
  const node = document.createElementNS(svgNs, tag);
  for (const [key, value] of Object.entries(attrs || {})) node.setAttribute(key, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

// Each series in a band of its own, scaled to its own range: the loop current follows the
// measured value, so on one scale the two lines would lie on each other.
function drawTrend(trend) {
  const chart = $("trend");
  const width = 480, height = 220, left = 48, right = 8, bottom = 16;
  chart.replaceChildren();
  chart.dataset.points = String(trend.points.length);
  const legend = $("legend");
  legend.replaceChildren();
  if (trend.points.length === 0) {
    chart.append(svg("rect", {x: left, y: 2, width: width - left - right, height: height - bottom - 4, class: "frame"}));
    chart.append(svg("text", {x: width / 2, y: height / 2, "text-anchor": "middle", class: "empty"},
                     ui.state && ui.state.online ? "waiting for readings…" : "offline: no readings"));
    return;
  }
  const t0 = trend.points[0][0], t1 = trend.points[trend.points.length - 1][0];
  const span = Math.max(t1 - t0, 1);
  const x = (t) => left + (t - t0) / span * (width - left - right);
  const bands = Math.max(trend.series.length, 1);
  const bandHeight = (height - bottom) / bands;
  trend.series.forEach((series, index) => {
    const top = index * bandHeight + 4, bandBottom = (index + 1) * bandHeight - 4;
    chart.append(svg("rect", {x: left, y: top, width: width - left - right, height: bandBottom - top, class: "frame"}));
    const values = trend.points.map((p) => p[index + 1]).filter((v) => v !== null);
    if (values.length === 0) return;
    let low = Math.min(...values), high = Math.max(...values);
    if (high - low < 1e-9) { low -= 0.5; high += 0.5; }
    const pad = (high - low) * 0.1;
    low -= pad; high += pad;
    const y = (v) => top + (high - v) / (high - low) * (bandBottom - top);
    const points = trend.points.filter((p) => p[index + 1] !== null)
                               .map((p) => x(p[0]).toFixed(1) + "," + y(p[index + 1]).toFixed(1));
    chart.append(svg("polyline", {points: points.join(" "), class: "series series-" + index}));
    chart.append(svg("text", {x: left - 4, y: top + 9, "text-anchor": "end", class: "axis series-" + index},
                     high.toPrecision(4)));
    chart.append(svg("text", {x: left - 4, y: bandBottom, "text-anchor": "end", class: "axis series-" + index},
                     low.toPrecision(4)));
    const last = values[values.length - 1];
    legend.append(el("span", {class: "key series-" + index, "data-name": series.name},
                     series.label + ": " + last.toPrecision(5) + (series.unit ? " " + series.unit : "")));
  });
  chart.append(svg("text", {x: (left + width) / 2, y: height - 3, "text-anchor": "middle", class: "axis"},
                   "last " + Math.round(span) + " s"));
}

async function refreshTrend() {
  const answer = await api("GET", "/api/trend" + query({}));
  if (answer.ok) drawTrend(answer.data);
}

// ---- the loop -------------------------------------------------------------------------------

async function tick(force) {
  if (ui.loading) {
    ui.again = ui.again || force;
    return;
  }
  ui.loading = true;
  try {
    const answer = await api("GET", "/api/state" + query({}));
    if (!answer.ok) {
      $("device").textContent = answer.data.error;
      $("device").className = "lost";
      return;
    }
    showState(answer.data);
    if (force || answer.data.version !== ui.version) {
      ui.version = answer.data.version;
      await refreshTree();
      await refreshTrend();
    }
  } finally {
    ui.loading = false;
  }
  if (ui.again) {
    ui.again = false;
    await tick(true);
  }
}

$("lang").addEventListener("change", () => {
  ui.lang = $("lang").value;
  tick(true);
});

// A page that goes away leaves its run to finish unattended at once, rather than hold the device
// until the server notices that nobody asks any more.
window.addEventListener("pagehide", () => {
  const run = ui.state && ui.state.run;
  if (!run || run.ending) return;
  fetch("/api/run/cancel", {method: "POST", keepalive: true,
                            headers: {"Content-Type": "application/json"},
                            body: JSON.stringify({page: pageId, leaving: true})});
});

tick(true);
setInterval(() => tick(false), 1000);
