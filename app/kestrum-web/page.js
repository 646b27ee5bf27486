// The page: loads the module, gives it the window layer's browser host and
// the address's query, and starts the program. The address follows the
// plan shown (replaceState), so that a link reproduces it; what the
// address asked for and the calculator left out is said above the
// calculator, where a person who followed a link sees it first.
import { KestrumModule, readCString, readText } from "./kestrum_module.js";
import { WebHost } from "./web_host.js";

const root = document.getElementById("calculator");
const notes = document.getElementById("address-notes");
const downloads = [];

// The type of a file the program saves, by its name's ending.
function typeOf(name) {
  if (/\.svg$/i.test(name)) return "image/svg+xml";
  if (/\.json$/i.test(name)) return "application/json";
  return "image/png";
}

function download(name, bytes) {
  downloads.push({ name, size: bytes.length, text: typeOf(name) === "application/json"
    ? new TextDecoder("utf-8").decode(bytes) : undefined });
  const type = typeOf(name);
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name.replace(/^.*\//, "");
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

const module = new KestrumModule({ onDownload: download });
const host = new WebHost(root, module);
const page = {
  plan_changed(query, length) {
    const q = readText(module.memory, query, length);
    const address = q ? `?${q}` : location.pathname;
    if (address === location.search || (!q && !location.search)) return;
    // A pause of a second or more between changes starts a new entry in
    // the browser's history, so that back and forward go from plan to
    // plan; the keys of one burst of typing rewrite one entry.
    const now = performance.now();
    if (now - lastAddressChange >= 1000) {
      history.pushState(null, "", address);
    } else {
      history.replaceState(null, "", address);
    }
    lastAddressChange = now;
  },
  address_note(line, length) {
    const text = new TextDecoder("utf-8").decode(new Uint8Array(module.memory.buffer, line, length));
    let note = document.getElementById("address-note");
    if (!text) return note?.remove();
    if (!note) {
      note = document.createElement("p");
      note.id = "address-note";
      notes.append(note);
    }
    note.textContent = text;
  },
  address_ignored(line, length) {
    const p = document.createElement("p");
    p.textContent = readText(module.memory, line, length);
    notes.append(p);
  },
};

// When the address last changed; the opening's counts as one.
let lastAddressChange = performance.now();
// Back and forward open the plan the address held there.
window.addEventListener("popstate", () => location.reload());

async function load() {
  const imports = { kestrum_host: host.imports(), kestrum_page: page };
  try {
    await module.instantiate(await fetch("kestrum-web.wasm"), imports);
  } catch (streaming) {
    // A server that does not say application/wasm.
    const bytes = await (await fetch("kestrum-web.wasm")).arrayBuffer();
    await module.instantiate(bytes, imports);
  }
  module.withText(location.search.replace(/^\?/, ""), (p, n) => module.exports.kestrum_set_address(p, n));
  // The calculator's modal loop waits for the page's whole life.
  module.call("wnd_main");
}

const started = performance.now();
load().then(() => {
  const e = module.exports;
  window.kestrum = {
    module,
    host,
    downloads,
    // From the page's navigation, and from the module's fetch, to the
    // calculator open.
    readyAt: performance.now(),
    loadMilliseconds: performance.now() - started,
    // What the calculator shows: its plan's query, its chart's lines.
    pageFigures: () => JSON.parse(readCString(module.memory, e.kestrum_page_figures())),
    // A control's text as the layer holds it, read as UTF-8.
    controlText: (id) => readCString(module.memory, e.kestrum_control_text(id)),
    // What the page computes for a query, without the dialog.
    figures: (query, start = 0, horizon = -1) => module.withText(query, (p, n) =>
      JSON.parse(readCString(module.memory, e.kestrum_figures(p, n, start, horizon)))),
  };
  document.getElementById("loading").hidden = true;
  document.body.dataset.ready = "true";
}, (error) => {
  // The loading line gives way to why the calculator did not come.
  document.getElementById("loading").hidden = true;
  const unsupported = document.getElementById("unsupported");
  unsupported.textContent += ` (${error.message})`;
  unsupported.hidden = false;
  console.error(error);
});
