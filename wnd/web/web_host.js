// The window layer's browser half, beside web_window_host.cpp: one HTML
// element per window of the layer, placed from its pixel rectangle, showing
// the state the layer tells it, and the person's acts handed to the layer
// through the module's exports. The layer decides everything a control
// does: a click is the layer's click, a key the dialog manager's key, and
// what an element shows is what the layer's window holds.
import { readText } from "./kestrum_module.js";
import { oneColumn } from "./web_layout.js";

const WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000, WS_BORDER = 0x00800000;
const WS_TABSTOP = 0x00010000;
const BS_TYPEMASK = 0xf, BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1;
const BS_AUTORADIOBUTTON = 9, BS_RADIOBUTTON = 4;
const ES_MULTILINE = 0x4, ES_AUTOHSCROLL = 0x80, ES_READONLY = 0x800;
const SS_TYPEMASK = 0x1f, SS_CENTER = 1, SS_RIGHT = 2, SS_CENTERIMAGE = 0x200;
const TA_CENTER = 6, TA_RIGHT = 2, TA_BOTTOM = 8, TA_BASELINE = 24;
const VK = { Tab: 9, Enter: 13, Escape: 27, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
             ArrowDown: 40, ContextMenu: 0x5d, F1: 0x70, F10: 0x79 };

// The template's "MS Sans Serif" stands for the system's dialog font; the
// desktop shows DejaVu Sans, and so does the page where the machine has it.
const FONT_FAMILY = '"DejaVu Sans", Verdana, "Segoe UI", Tahoma, sans-serif';

const utf8 = new TextDecoder("utf-8");

// How large the page draws a dialog: its text about as large as the page's
// own where the page is wide enough, and no smaller than a finger's reading
// size where it is narrow enough for one column; a finger taps a box at
// least TAP_PIXELS tall. The widths are CSS pixels, a zoom's too.
const WIDE_TEXT_PIXELS = 15;
const NARROW_TEXT_PIXELS = 14.2;
const TAP_PIXELS = 32;
const ONE_COLUMN = "(max-width: 760px)";
// A wider page too narrow for the calculator's two columns at nearly their
// own size (a laptop's at 150% zoom) has one column, so that a zoom makes
// the text larger rather than the calculator fill the same width.
const LEAST_TWO_COLUMN_SCALE = 0.95;
// The page's margin beside the calculator and its border.
const PAGE_MARGIN = 18;

// A label's or a button's text shown as the layer writes it: the letter
// after a "&" underlined (its access key), "&&" an ampersand.
function showKeyedText(element, text) {
  const nodes = [];
  let plain = "";
  for (let i = 0; i < text.length; ++i) {
    if (text[i] !== "&" || i + 1 === text.length) { plain += text[i]; continue; }
    if (text[i + 1] === "&") { plain += "&"; ++i; continue; }
    const key = document.createElement("u");
    key.className = "access-key";
    key.textContent = text[++i];
    nodes.push(plain, key);
    plain = "";
  }
  nodes.push(plain);
  // One run of text, so that a centred label's flex box lays it out as one.
  const run = document.createElement("span");
  run.append(...nodes.filter((n) => n !== ""));
  element.replaceChildren(run);
}

// The text without its access key's mark.
function withoutKey(text) { return text.replace(/&(&?)/g, "$1"); }

// The letter or digit of Alt with a key, lower case; null for others.
function accessKeyOf(event) {
  if (!event.altKey || event.ctrlKey || event.metaKey) return null;
  const m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(event.code ?? "");
  return m ? (m[1] ?? m[2]).toLowerCase() : null;
}

// A text of the program's within the page's own markup.
function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// The endings a file dialog's filters ("kestrum plan (*.json)") offer, as
// a file picker's accept list takes them; "All files (*.*)" offers none.
function filterEndings(filters) {
  return filters.flatMap((f) => [...f.matchAll(/\*(\.[A-Za-z0-9]+)/g)].map((m) => m[1]));
}

function colour(c) {
  return `rgb(${c & 255},${(c >>> 8) & 255},${(c >>> 16) & 255})`;
}

export class WebHost {
  // root: the element the dialogs go in; module: a KestrumModule.
  constructor(root, module) {
    this.root = root;
    this.module = module;
    this.windows = new Map();    // handle -> { element, kind, style, dialog, ... }
    this.dialogs = [];           // open dialogs' handles, the newest last
    this.modalLoops = new Map(); // dialog handle -> resolve
    this.invalid = new Set();
    this.inCall = 0;             // the module is running: elements it changes raise nothing
    this.prompts = 0;            // menus and prompts open
    this.measure = document.createElement("canvas").getContext("2d");
    this.font = `8pt ${FONT_FAMILY}`;
    // A window resized or zoomed lays the dialogs out again at once.
    this.narrow = window.matchMedia(ONE_COLUMN);
    const again = () => this.dialogs.forEach((d) => this.layOut(d));
    this.narrow.addEventListener("change", again);
    window.addEventListener("resize", again);
    this.layoutsDue = new Set();
    // The dialog manager's keys go to the dialog on top, wherever the focus
    // is (a dialog without a control of its own holds none).
    document.addEventListener("keydown", (event) => this.key(event));
    // A label that is a text-less box's text shows the box's focus cue.
    document.addEventListener("focusin", () => {
      for (const label of document.querySelectorAll("label.static.text-of-focus")) {
        label.classList.remove("text-of-focus");
      }
      const focus = document.activeElement;
      if (focus?.id) {
        for (const label of document.querySelectorAll(`label.static[for="${focus.id}"]`)) {
          label.classList.add("text-of-focus");
        }
      }
    });
  }

  key(event) {
    // The dialog the key was pressed in, or the one on top that shows.
    const shown = [...this.dialogs].reverse().find((d) => !this.windows.get(d).box.hidden);
    const handle = this.windowOfElement(event.target)?.dialog ?? shown;
    const w = this.windows.get(handle);
    if (!w || this.inCall || event.target.closest?.(".menu, .save")) return;  // the page's own prompts
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === "c") {
      // Ctrl+C in the path list copies it; anywhere else it is the browser's.
      if (this.act("wnd_key", handle, 0x43, event.shiftKey ? 1 : 0, 1)) event.preventDefault();
      return;
    }
    const accessKey = accessKeyOf(event);
    if (accessKey) {
      // The layer's access key: the browser's own accesskey action would
      // act beside it.
      if (this.act("wnd_access_key", handle, accessKey.charCodeAt(0))) event.preventDefault();
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const vk = VK[event.key];
    if (vk === undefined) return;
    // Enter and Esc are the layer's too: it ends no main window with them,
    // and in the chart they are the chart's, which the layer asks it.
    const target = this.windowOfElement(event.target);
    if (target?.kind === "edit" && vk >= VK.ArrowLeft && vk <= VK.ArrowDown) return;  // the caret's
    const handled = this.act("wnd_key", handle, vk, event.shiftKey ? 1 : 0, 0);
    if (handled || vk === VK.Tab || vk === VK.F1) event.preventDefault();
  }

  // Calls the module's export for a person's act. While a menu or the
  // file name prompt waits, the page takes no other act: the waiting call
  // must go on before any other can wait in its turn.
  act(name, ...args) {
    if (this.prompts > 0) return undefined;
    ++this.inCall;
    try {
      return this.module.call(name, ...args);
    } finally {
      --this.inCall;
    }
  }

  // The module's texts, every one UTF-8 (kestrum_module.js converts them).
  text(pointer, length) { return readText(this.module.memory, pointer, length); }
  utf8(pointer, length) { return this.text(pointer, length); }

  imports() {
    const m = this.module;
    return {
      base_units: (face, faceLength, pointSize, weight, italic, out) => {
        this.font = `${italic ? "italic " : ""}${weight >= 700 ? "bold " : ""}${pointSize}pt ${FONT_FAMILY}`;
        const width = this.measureWidth(
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", this.font);
        const metrics = this.measure.measureText("Xg");
        const height = Math.round(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent);
        const v = new Int32Array(m.memory.buffer, out, 3);
        v[0] = Math.floor((Math.round(width) / 26 + 1) / 2);
        v[1] = height;
        v[2] = Math.round(pointSize * 96 / 72);
      },
      create_window: (json, length) => this.createWindow(JSON.parse(this.utf8(json, length))),
      destroy_dialog: (h) => this.destroyDialog(h),
      set_text: (h, text, length) => this.setText(h, this.text(text, length)),
      set_check: (h, state) => this.setCheck(h, state),
      set_enabled: (h, enabled) => this.setEnabled(h, enabled),
      set_shown: (h, shown) => {
        const w = this.windows.get(h);
        if (!w) return;
        w.box.hidden = !shown;
        if (shown && w.kind === "dialog" && !w.main) {
          // The control the layer gave the focus while the dialog was still
          // hidden (its first field), where the browser could not put it;
          // else the dialog itself.
          const f = this.windows.get(this.layerFocus);
          const control = f && f.dialog === h && (f.input || f.element);
          (control || w.box).focus({ preventScroll: true });
        }
        if (w.kind !== "dialog") this.layOutSoon(w.dialog);
      },
      set_focus: (h) => {
        this.layerFocus = h;
        const w = this.windows.get(h);
        const target = w && (w.input || w.element);
        if (target && document.activeElement !== target) target.focus({ preventScroll: false });
      },
      set_selection: (h, start, end) => {
        const w = this.windows.get(h);
        if (w?.table) {
          this.showSelectedRow(w, start);
        } else if (w?.input?.setSelectionRange) {
          w.input.setSelectionRange(start, end);
        }
      },
      set_focus_cue: (h, shown) => {
        const w = this.windows.get(h);
        if (w) w.box.classList.toggle("focus-cue", shown !== 0);
      },
      set_geometry: (h, x, y, width, height) => this.setGeometry(h, x, y, width, height),
      set_description: (h, text, length) => {
        const w = this.windows.get(h);
        const description = this.utf8(text, length);
        // A control without a description of its own keeps its name.
        if (w && (description || w.kind === "custom")) w.element.setAttribute("aria-label", description);
      },
      set_name: (h, text, length) => {
        const w = this.windows.get(h);
        if (!w) return;
        // A list's rows are its table's; the name is the table's too.
        const named = w.table ?? w.element;
        named.removeAttribute("aria-labelledby");
        named.setAttribute("aria-label", this.utf8(text, length));
      },
      set_group: (h, first, text, length) => {
        // A radio group has no element of its own on the page: one that
        // owns the buttons names them for screen readers.
        const w = this.windows.get(h);
        const f = this.windows.get(first);
        if (!w || !f) return;
        if (!f.group) {
          f.group = document.createElement("div");
          f.group.className = "radiogroup";
          f.group.setAttribute("role", "radiogroup");
          f.box.parentElement?.append(f.group);
        }
        f.group.setAttribute("aria-label", this.utf8(text, length));
        const owned = (f.group.getAttribute("aria-owns") ?? "").split(" ").filter(Boolean);
        if (!owned.includes(w.element.id)) f.group.setAttribute("aria-owns", [...owned, w.element.id].join(" "));
      },
      announce_status: (text, length) => {
        if (!this.status) {
          this.status = document.createElement("p");
          this.status.className = "status-line";
          this.status.setAttribute("role", "status");
          this.status.setAttribute("aria-live", "polite");
          document.body.append(this.status);
        }
        const line = this.utf8(text, length);
        if (this.status.textContent !== line) this.status.textContent = line;
      },
      frame_rect: (h, out) => {
        const w = this.windows.get(h);
        const r = w?.box.getBoundingClientRect();
        if (!r || r.width === 0) return 0;
        new Int32Array(m.memory.buffer, out, 4).set([r.left + scrollX, r.top + scrollY,
                                                     r.right + scrollX, r.bottom + scrollY]);
        return 1;
      },
      work_area: (out) => {
        // The page's width, and as far down as it may grow: it scrolls.
        new Int32Array(m.memory.buffer, out, 4).set([0, 0, document.documentElement.clientWidth, 1 << 29]);
      },
      move_dialog: (h, x, y) => {
        const w = this.windows.get(h);
        if (!w) return;
        // The page's pixels, which the dialog's own magnification would scale.
        w.placedAt = { x, y };
        const zoom = w.scale || 1;
        Object.assign(w.box.style, { left: `${x / zoom}px`, top: `${y / zoom}px` });
        // Where the layer put it may be below the fold of a page that
        // scrolls (the help under the calculator): it comes into view.
        if (w.box.hidden) return;
        // Once laid out, if the one-column page has yet to.
        if (this.layoutsDue.has(h)) {
          w.scrollDue = true;
        } else {
          this.scrollIntoView(w);
        }
      },
      set_refusal: (h, refused) => {
        // Drawn red while refused (the layer's tip says what is in use).
        this.windows.get(h)?.box.classList.toggle("refused", refused !== 0);
      },
      invalidate: (h) => this.invalidate(h),
      draw: (h, commands, count) => this.draw(h, new Int32Array(m.memory.buffer, commands, count)),
      text_width: (text, length, pixels) =>
        Math.ceil(this.measureWidth(this.text(text, length), `${pixels}px ${FONT_FAMILY}`)),
      ellipsis_width: (pixels) => Math.ceil(this.measureWidth("\u2026", `${pixels}px ${FONT_FAMILY}`)),
      set_fit: (h, shown, pixels, text, length) => this.setFit(h, shown, pixels, this.text(text, length)),
      set_items: (h, json, length) => this.setItems(h, JSON.parse(this.text(json, length))),
      set_tip: (h, text, length) => {
        const w = this.windows.get(h);
        const tip = this.utf8(text, length);
        if (w && w.box.title !== tip) w.box.title = tip;
      },
      text_extent: (text, length, out) => {
        this.measureWidth("", this.font);
        const metrics = this.measure.measureText(this.utf8(text, length));
        const v = new Int32Array(m.memory.buffer, out, 2);
        v[0] = Math.round(metrics.width);
        v[1] = Math.round(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent);
      },
      run_modal_loop: m.suspending((h) => new Promise((resolve) => this.modalLoops.set(h, resolve))),
      end_modal_loop: (h) => {
        const resolve = this.modalLoops.get(h);
        this.modalLoops.delete(h);
        if (resolve) resolve(0);
      },
      track_popup_menu: m.suspending((h, json, length, x, y) =>
        this.popupMenu(h, JSON.parse(this.utf8(json, length)), x, y)),
      get_save_file_name: m.suspending((title, titleLength, name, length, filters, filtersLength,
        chosen, capacity) =>
        this.askFileName(this.utf8(title, titleLength), this.utf8(name, length),
                         this.utf8(filters, filtersLength).split("\n")).then((answer) => {
          if (answer === null) return -1;
          const bytes = new TextEncoder().encode(answer).slice(0, capacity);
          new Uint8Array(m.memory.buffer, chosen, bytes.length).set(bytes);
          return bytes.length;
        })),
      get_open_file_name: m.suspending((title, titleLength, filters, filtersLength, chosen,
        capacity) =>
        this.pickFile(this.utf8(title, titleLength),
                      this.utf8(filters, filtersLength).split("\n")).then(async (file) => {
          if (!file) return -1;
          const name = file.name.replace(/[\\/]/g, "_");
          m.files.write(name, new Uint8Array(await file.arrayBuffer()));
          const bytes = new TextEncoder().encode(name);
          if (bytes.length > capacity) return -1;
          new Uint8Array(m.memory.buffer, chosen, bytes.length).set(bytes);
          return bytes.length;
        })),
      set_clipboard_text: (text, length) => {
        const t = this.utf8(text, length);
        navigator.clipboard?.writeText(t).catch(() => {});
        this.lastClipboardText = t;
        return 1;
      },
      copy_window_image: (h) => {
        const w = this.windows.get(h);
        if (!w?.canvas || !window.ClipboardItem) return 0;
        w.canvas.toBlob((blob) => navigator.clipboard
          .write([new ClipboardItem({ "image/png": blob })]).catch(() => {}));
        return 1;
      },
      window_image: (h, png, capacity) => {
        const w = this.windows.get(h);
        if (!w?.canvas) return -1;
        const url = w.canvas.toDataURL("image/png");
        const bytes = Uint8Array.from(atob(url.slice(url.indexOf(",") + 1)), (c) => c.charCodeAt(0));
        if (bytes.length <= capacity) new Uint8Array(m.memory.buffer, png, bytes.length).set(bytes);
        return bytes.length;
      },
      copy_picture: (commands, count, width, height, scale) => {
        if (!window.ClipboardItem) return 0;
        const canvas = this.picture(new Int32Array(m.memory.buffer, commands, count), width, height, scale);
        canvas.toBlob((blob) => navigator.clipboard
          .write([new ClipboardItem({ "image/png": blob })]).catch(() => {}));
        return 1;
      },
      picture_png: (commands, count, width, height, scale, png, capacity) => {
        const canvas = this.picture(new Int32Array(m.memory.buffer, commands, count), width, height, scale);
        const url = canvas.toDataURL("image/png");
        const bytes = Uint8Array.from(atob(url.slice(url.indexOf(",") + 1)), (c) => c.charCodeAt(0));
        if (bytes.length <= capacity) new Uint8Array(m.memory.buffer, png, bytes.length).set(bytes);
        return bytes.length;
      },
      message_box: (text, length, caption, captionLength) =>
        window.alert(`${this.utf8(caption, captionLength)}\n\n${this.utf8(text, length)}`),
    };
  }

  // --- windows ---------------------------------------------------------

  createWindow(d) {
    if (d.kind === "dialog") return this.createDialog(d);
    const dialog = this.windows.get(d.parent);
    if (!dialog) return;
    const w = { kind: d.kind, style: d.style, dialog: d.parent, id: d.id, rect: d, text: d.text,
                handle: d.handle, role: d.role, namedBy: d.label,
                // What a person taps: the one-column page makes it tall enough.
                target: d.kind !== "static" };
    const visible = (d.style & WS_VISIBLE) !== 0;
    const enabled = (d.style & WS_DISABLED) === 0;
    const elementId = `kestrum-${d.handle}`;
    switch (d.kind) {
      case "edit": {
        const multiline = (d.style & ES_MULTILINE) !== 0;
        const input = document.createElement(multiline ? "textarea" : "input");
        if (!multiline) input.type = "text";
        input.readOnly = (d.style & ES_READONLY) !== 0;
        input.spellcheck = false;
        input.autocomplete = "off";
        input.value = d.text;
        // A text to read (the help) wraps at its width unless it scrolls
        // sideways, as a Windows edit's lines do.
        const wraps = multiline && (d.style & ES_AUTOHSCROLL) === 0;
        input.className = `edit${d.style & WS_BORDER ? " bordered" : ""}` +
          (multiline ? (wraps ? " reading" : " list") : "");
        w.element = w.box = w.input = input;
        input.addEventListener("input", () => {
          if (this.inCall) return;
          // The whole text the person left: one EN_CHANGE.
          this.module.withText(input.value, (p, n) => this.act("wnd_edit_text", d.handle, p, n));
        });
        break;
      }
      case "button": {
        const type = d.style & BS_TYPEMASK;
        if (type === BS_PUSHBUTTON || type === BS_DEFPUSHBUTTON) {
          const button = document.createElement("button");
          button.type = "button";
          button.className = "push";
          showKeyedText(button, d.text);
          w.element = w.box = w.input = w.caption = button;
          button.addEventListener("click", () => { if (!this.inCall) this.act("wnd_click", d.handle); });
          break;
        }
        const radio = type === BS_AUTORADIOBUTTON || type === BS_RADIOBUTTON;
        // Its text may come later (a choice named once a file is open).
        const box = document.createElement("label");
        box.className = "button";
        const input = document.createElement("input");
        input.type = radio ? "radio" : "checkbox";
        const caption = document.createElement("span");
        showKeyedText(caption, d.text);
        box.append(input, caption);
        // Named as the layer names it ("Lock initial funds"), never by
        // its tooltip.
        if (d.name) input.setAttribute("aria-label", d.name);
        w.caption = caption;
        w.box = box;
        w.element = w.input = input;
        input.addEventListener("click", () => {
          if (this.inCall) return;
          this.act("wnd_click", d.handle);
          // The layer's state, whatever the browser's own click did.
          this.showCheck(w);
        });
        break;
      }
      case "listview": {
        // Rows in columns: a table under a header that stays as it scrolls.
        const box = document.createElement("div");
        box.className = `listview${d.style & WS_BORDER ? " bordered" : ""}`;
        const table = document.createElement("table");
        table.setAttribute("aria-labelledby", `kestrum-${d.label}`);
        const head = document.createElement("thead");
        const body = document.createElement("tbody");
        table.append(head, body);
        const empty = document.createElement("div");
        empty.className = "empty";
        box.append(table, empty);
        Object.assign(w, { element: box, box, table, head, body, empty });
        if (d.style & WS_TABSTOP) box.tabIndex = 0;
        box.addEventListener("focus", () => { if (!this.inCall) this.act("wnd_focus", d.handle); });
        // A click on a row selects it; the layer says which row shows so.
        body.addEventListener("click", (event) => {
          const row = event.target.closest("tr");
          if (row && !this.inCall) this.act("wnd_select_row", d.handle, row.sectionRowIndex);
        });
        break;
      }
      case "custom": {
        const canvas = document.createElement("canvas");
        canvas.className = "custom";
        canvas.setAttribute("role", "img");
        w.element = w.box = w.canvas = canvas;
        this.hookPointer(w, d.handle, canvas);
        // A custom control that is a tab stop (the chart) takes the keys
        // its WM_GETDLGCODE keeps.
        canvas.addEventListener("focus", () => { if (!this.inCall) this.act("wnd_focus", d.handle); });
        break;
      }
      default: {
        const readout = d.role === "cell";
        const element = document.createElement(readout ? "output" : "label");
        element.className = `static align-${["left", "center", "right"][d.style & SS_TYPEMASK] ?? "left"}` +
          (d.style & SS_CENTERIMAGE ? " middle" : "");
        if (readout) {
          element.setAttribute("aria-label", d.name);
          // An output is a live region by default; fifty of them would
          // each be read out on every keystroke. The status line says
          // what changed.
          element.setAttribute("aria-live", "off");
        }
        if (d.role === "rowheader" || d.role === "columnheader") element.dataset.role = d.role;
        if (readout) {
          element.textContent = d.text;
        } else {
          showKeyedText(element, d.text);
        }
        w.element = w.box = element;
        if (d.labelledButton) {
          const button = this.windows.get(d.labelledButton);
          if (button) element.htmlFor = button.element.id;
        }
        element.addEventListener("click", (event) => {
          // A label does what the layer says (a button's text clicks it),
          // not what the browser's label would.
          event.preventDefault();
          if (!this.inCall) this.act("wnd_click", d.handle);
        });
        break;
      }
    }
    w.element.id = elementId;
    w.element.dataset.controlId = String(d.id);
    // Alt with it is the layer's (the dialog's keydown). Screen readers are
    // told the key on the text that shows it; an accesskey attribute would
    // make the browser act on the key beside the layer.
    if (d.accessKey) w.box.setAttribute("aria-keyshortcuts", `Alt+${d.accessKey.toUpperCase()}`);
    if (d.tip) w.box.title = d.tip;
    if (d.label) {
      const label = this.windows.get(d.label);
      if (label) label.element.htmlFor = elementId;
    }
    if (w.input) {
      w.input.tabIndex = d.style & WS_TABSTOP ? 0 : -1;
      w.input.addEventListener("focus", () => { if (!this.inCall) this.act("wnd_focus", d.handle); });
      if (d.kind === "edit") {
        const keep = () => {
          if (!this.inCall) {
            this.act("wnd_keep_selection", d.handle, w.input.selectionStart, w.input.selectionEnd);
          }
        };
        w.input.addEventListener("select", keep);
        w.input.addEventListener("keyup", keep);
        w.input.addEventListener("mouseup", keep);
      }
    } else if (d.kind === "custom" && d.style & WS_TABSTOP) {
      w.element.tabIndex = 0;
    }
    w.box.classList.add("control");
    w.box.hidden = !visible;
    if (w.input) w.input.disabled = !enabled;
    this.windows.set(d.handle, w);
    dialog.client.append(w.box);
    this.place(w);
    this.layOutSoon(d.parent);
  }

  createDialog(d) {
    const box = document.createElement("section");
    box.className = "dialog";
    box.setAttribute("role", "dialog");
    box.setAttribute("aria-label", d.text);
    box.style.font = `${d.pointSize}pt ${FONT_FAMILY}`;
    const title = document.createElement("header");
    title.className = "caption";
    const caption = document.createElement("span");
    caption.textContent = d.text;
    title.append(caption);
    const client = document.createElement("div");
    client.className = "client";
    const background = document.createElement("canvas");
    background.className = "background";
    client.append(background);
    box.append(title, client);
    const w = { kind: "dialog", box, element: box, client, canvas: background, caption,
                dialog: d.handle, handle: d.handle, rect: d, templateWidth: d.templateWidth,
                templateHeight: d.templateHeight, main: !d.parent, pointSize: d.pointSize,
                scale: 1, copies: [] };
    this.windows.set(d.handle, w);
    const close = () => {
      const button = document.createElement("button");
      button.className = "close";
      button.setAttribute("aria-label", "Close");
      button.textContent = "\u00d7";
      button.addEventListener("click", () => this.act("wnd_close", d.handle));
      title.append(button);
    };
    if (w.main) {
      this.root.append(box);
    } else if (!d.modal) {
      // Beside the calculator, which goes on taking the person's acts: the
      // layer places it (move_dialog) once it shows.
      close();
      box.classList.add("owned", "modeless");
      box.tabIndex = -1;
      document.body.append(box);
    } else {
      // A dialog over the calculator: the page's close box, and nothing
      // behind it takes the person's acts while it is open. The layer
      // places it by the calculator (move_dialog) once it shows, so that
      // the grid its changes recompute stays in view.
      close();
      const backdrop = document.createElement("div");
      backdrop.className = "backdrop";
      box.classList.add("owned", "modal");
      w.backdrop = backdrop;
      // Those it makes inert, which its end gives back (the calculator
      // behind a hidden help window too).
      w.madeInert = this.dialogs.filter((other) => !this.windows.get(other).box.inert);
      for (const other of w.madeInert) this.windows.get(other).box.inert = true;
      document.body.append(backdrop, box);
      box.tabIndex = -1;
      box.focus();
    }
    this.dialogs.push(d.handle);
    this.hookDialog(w, d.handle);
    this.setGeometry(d.handle, d.x, d.y, d.width, d.height);
  }

  destroyDialog(h) {
    const w = this.windows.get(h);
    if (!w) return;
    for (const [handle, child] of this.windows) {
      if (child.dialog === h) this.windows.delete(handle);
    }
    w.backdrop?.remove();
    w.box.remove();
    this.dialogs = this.dialogs.filter((d) => d !== h);
    for (const other of w.madeInert ?? []) {
      const o = this.windows.get(other);
      if (o) o.box.inert = false;
    }
  }

  hookDialog(w, handle) {
    w.client.addEventListener("mousedown", (event) => {
      if (event.button !== 0 || this.inCall || event.target.closest(".menu")) return;
      const target = this.windowOfElement(event.target);
      if (target && target.kind !== "static" && target.kind !== "dialog") return;
      const p = this.layerPoint(w, event);
      this.act("wnd_left_button_down", handle, p.x, p.y);
    });
    w.client.addEventListener("contextmenu", (event) => {
      if (event.target.closest(".menu")) return event.preventDefault();
      const target = this.windowOfElement(event.target);
      if (target?.kind === "custom" || target?.kind === "edit") return;
      event.preventDefault();
      const p = this.layerPoint(w, event);
      this.act("wnd_context_menu", handle, p.x, p.y);
    });
  }

  hookPointer(w, handle, element) {
    // The layer's point: the control may show larger or smaller than the
    // layer's rectangle (a chart at a narrow page's width).
    const at = (event) => {
      const r = element.getBoundingClientRect();
      return { x: Math.round((event.clientX - r.left) * w.rect.width / (r.width || 1)),
               y: Math.round((event.clientY - r.top) * w.rect.height / (r.height || 1)) };
    };
    element.addEventListener("mousemove", (event) => {
      if (this.inCall) return;
      const p = at(event);
      this.act("wnd_mouse_move", handle, p.x, p.y);
    });
    element.addEventListener("mouseleave", () => { if (!this.inCall) this.act("wnd_mouse_leave", handle); });
    element.addEventListener("mousedown", (event) => {
      if (event.button !== 0 || this.inCall) return;
      const p = at(event);
      this.act("wnd_left_button_down", handle, p.x, p.y);
    });
    element.addEventListener("contextmenu", (event) => {
      event.preventDefault();
      const p = at(event);
      this.act("wnd_context_menu", handle, p.x, p.y);
    });
  }

  windowOfElement(element) {
    for (let e = element; e; e = e.parentElement) {
      const match = /^kestrum-(\d+)$/.exec(e.id || "");
      if (match) return this.windows.get(Number(match[1]));
      if (e.classList?.contains("client")) {
        for (const w of this.windows.values()) if (w.client === e) return w;
      }
    }
    return null;
  }

  // --- geometry --------------------------------------------------------

  childrenOf(h) {
    return [...this.windows.values()].filter((c) => c.dialog === h && c.kind !== "dialog");
  }

  // Where a control shows in its dialog's client area: where the layer put
  // it, or where the one-column page puts it.
  placeOf(w) {
    const dialog = this.windows.get(w.dialog);
    return dialog?.oneColumn?.placed.get(w.handle) ?? w.rect;
  }

  // Where a point of the layer's dialog shows (a menu opened there): in
  // the control under it, or in the grid's piece of the dialog's painting.
  shown(dialog, x, y) {
    const layout = dialog.oneColumn;
    if (!layout) return { x, y };
    const inside = (r, px, py) => px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height;
    for (const c of this.childrenOf(dialog.handle)) {
      const p = layout.placed.get(c.handle);
      if (p && !c.box.hidden && inside(c.rect, x, y)) {
        return { x: p.x + (x - c.rect.x) * p.width / c.rect.width,
                 y: p.y + (y - c.rect.y) * p.height / c.rect.height };
      }
    }
    const piece = layout.pieces.find((p) => inside(p, x, y));
    return piece ? { x: x + piece.dx, y: y + piece.dy }
                 : { x: Math.min(x, parseFloat(dialog.client.style.width) || x), y };
  }

  // The layer's point of a pointer event in a dialog: on a control, its
  // place in the control; on the dialog, through the grid's pieces.
  layerPoint(dialog, event) {
    const target = this.windowOfElement(event.target);
    if (target && target.kind !== "dialog") {
      const r = target.box.getBoundingClientRect();
      return { x: Math.round(target.rect.x + (event.clientX - r.left) * target.rect.width / (r.width || 1)),
               y: Math.round(target.rect.y + (event.clientY - r.top) * target.rect.height / (r.height || 1)) };
    }
    const r = dialog.client.getBoundingClientRect();
    const scale = r.width / (parseFloat(dialog.client.style.width) || r.width) || 1;
    const x = (event.clientX - r.left) / scale;
    const y = (event.clientY - r.top) / scale;
    const piece = dialog.oneColumn?.pieces.find((p) => x >= p.x + p.dx && x < p.x + p.dx + p.width &&
                                                      y >= p.y + p.dy && y < p.y + p.dy + p.height);
    return piece ? { x: Math.round(x - piece.dx), y: Math.round(y - piece.dy) }
                 : { x: Math.round(x), y: Math.round(y) };
  }

  place(w) {
    const p = this.placeOf(w);
    Object.assign(w.box.style, { left: `${p.x}px`, top: `${p.y}px`,
                                 width: `${p.width}px`, height: `${p.height}px` });
    if (w.canvas) this.sizeCanvas(w.canvas, p.width, p.height, w);
  }

  // A canvas as large as it shows, in the screen's pixels at the dialog's
  // magnification, so that its lines stay sharp.
  sizeCanvas(canvas, width, height, w) {
    const dialog = this.windows.get(w.dialog);
    const ratio = (window.devicePixelRatio || 1) * (dialog?.scale || 1);
    const pixelsWide = Math.max(1, Math.round(width * ratio));
    const pixelsHigh = Math.max(1, Math.round(height * ratio));
    if (canvas.width === pixelsWide && canvas.height === pixelsHigh &&
        canvas.style.width === `${width}px` && canvas.style.height === `${height}px`) return;
    canvas.width = pixelsWide;
    canvas.height = pixelsHigh;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    this.invalidate(w.handle);
  }

  setGeometry(h, x, y, width, height) {
    const w = this.windows.get(h);
    if (!w) return;
    w.rect = { x, y, width, height };
    if (w.kind === "dialog") {
      this.layOut(h);
    } else {
      this.place(w);
      this.layOutSoon(w.dialog);
    }
  }

  // Whether the page shows its dialogs in one column.
  oneColumnPage() {
    if (this.narrow.matches) return true;
    const main = this.dialogs.map((d) => this.windows.get(d)).find((w) => w?.main);
    const available = document.documentElement.clientWidth - PAGE_MARGIN;
    return !!main && available / (main.rect.width + 2) < LEAST_TWO_COLUMN_SCALE;
  }

  // Once the layer's present change is done (a dialog's controls made, a
  // control shown or moved), the one-column page arranges them again.
  layOutSoon(h) {
    const w = this.windows.get(h);
    if (!w || !this.oneColumnPage() || this.layoutsDue.has(h)) return;
    this.layoutsDue.add(h);
    queueMicrotask(() => {
      this.layoutsDue.delete(h);
      this.layOut(h);
    });
  }

  // The dialog as large as the page's width allows: the calculator's text
  // about as large as the page's on a wide page, and on a page of one
  // column each part under the one before at a legible size.
  layOut(h) {
    const w = this.windows.get(h);
    if (!w) return;
    const { width, height } = w.rect;
    const fontPixels = (w.pointSize || 8) * 96 / 72;
    this.sizeLayer(w);
    const available = Math.max(1, document.documentElement.clientWidth - PAGE_MARGIN);
    const narrow = this.oneColumnPage();
    w.oneColumn = null;
    let shownWidth = width, shownHeight = height;
    if (narrow) {
      // Its smallest text legible: a label that the layer's fit draws
      // smaller than the font too (a result too wide for its cell keeps
      // its own rule, and its tooltip).
      const smallest = Math.min(fontPixels, ...this.childrenOf(h)
        .filter((c) => c.kind === "static" && c.role !== "cell" && c.fitPixels && !c.box.hidden)
        .map((c) => c.fitPixels));
      w.scale = NARROW_TEXT_PIXELS / smallest;
      shownWidth = Math.floor(available / w.scale);
      const items = this.childrenOf(h).filter((c) => !c.box.hidden).map((c) => (
        { key: c.handle, kind: c.kind, role: c.role, target: c.target, rect: c.rect, namedBy: c.namedBy }));
      // A text narrowed wraps to more lines: measured in its own box, at
      // the dialog's magnification of the moment.
      const wrappedHeight = (item, wrapWidth) => {
        const c = this.windows.get(item.key);
        c.wraps = true;
        const { width: was, height: wasHigh } = c.box.style;
        Object.assign(c.box.style, { width: `${wrapWidth}px`, height: "auto" });
        const r = c.box.getBoundingClientRect();
        const high = r.height * wrapWidth / (r.width || wrapWidth);
        Object.assign(c.box.style, { width: was, height: wasHigh });
        return Math.ceil(high);
      };
      // What a control's text (with a box's mark) takes across, in the
      // layer's pixels.
      const contentWidth = (item) => {
        const c = this.windows.get(item.key);
        const text = c.caption ?? c.element;
        const r = text.getBoundingClientRect();
        const box = c.box.getBoundingClientRect();
        const zoom = box.width / (parseFloat(c.box.style.width) || box.width) || 1;
        return Math.ceil((c.caption && c.input ? r.right - box.left : r.width) / zoom) + 1;
      };
      w.oneColumn = oneColumn(items, { width: w.templateWidth, height: w.templateHeight },
                              shownWidth, Math.ceil(TAP_PIXELS / w.scale),
                              { wrappedHeight, contentWidth }, w.main);
      shownHeight = w.oneColumn.height;
    } else {
      const legible = (w.main ? WIDE_TEXT_PIXELS : fontPixels) / fontPixels;
      w.scale = Math.min(legible, available / (width + 2));
    }
    Object.assign(w.client.style, { width: `${shownWidth}px`, height: `${shownHeight}px` });
    w.box.style.zoom = w.scale === 1 ? "" : String(w.scale);
    if (w.placedAt) {
      Object.assign(w.box.style, { left: `${w.placedAt.x / w.scale}px`, top: `${w.placedAt.y / w.scale}px` });
    }
    // The dialog's own painting lies behind its template's part, or behind
    // the grid's pieces in one column.
    if (w.oneColumn) {
      this.sizeCanvas(w.canvas, shownWidth, shownHeight, w);
    } else {
      this.sizeCanvas(w.canvas, w.templateWidth || width, w.templateHeight || height, w);
    }
    this.invalidate(h);
    for (const child of this.childrenOf(h)) this.place(child);
    this.showCopies(w);
    if (w.scrollDue) {
      w.scrollDue = false;
      this.scrollIntoView(w);
    }
  }

  // The calculator's own size in the layer: in one column as narrow as its
  // rule lets it be, so that the chart, shown at the page's width, is drawn
  // at nearly the size it shows and its text stays legible; in two, the
  // size it opened at. Asked for once the present call into the module is
  // done (a resize's controls move there).
  sizeLayer(w) {
    if (!w.main) return;
    const wanted = this.oneColumnPage() ? 1 : w.rect.width;
    if (w.layerWidth === wanted || w.layerWidthDue) return;
    w.layerWidthDue = true;
    queueMicrotask(() => {
      w.layerWidthDue = false;
      const now = this.oneColumnPage() ? 1 : w.rect.width;
      if (w.layerWidth === now || !this.windows.has(w.handle)) return;
      if (this.act("wnd_resize", w.handle, now, w.rect.height) === undefined && this.prompts > 0) return;
      w.layerWidth = now;
    });
  }

  // One taller than the window shows from its top.
  scrollIntoView(w) {
    const tall = w.box.getBoundingClientRect().height > innerHeight;
    w.box.scrollIntoView({ block: tall ? "start" : "nearest", inline: "nearest" });
  }

  // The grid's row labels again beside its later bands: copies for the
  // eye only, the labels themselves stand beside the first.
  showCopies(w) {
    for (const copy of w.copies) copy.remove();
    w.copies = [];
    for (const { item, place } of w.oneColumn?.copies ?? []) {
      const label = this.windows.get(item.key);
      if (!label) continue;
      const copy = document.createElement("span");
      copy.className = label.box.className;
      copy.textContent = label.element.textContent;
      copy.setAttribute("aria-hidden", "true");
      Object.assign(copy.style, { left: `${place.x}px`, top: `${place.y}px`, width: `${place.width}px`,
                                  height: `${place.height}px`, fontSize: label.box.style.fontSize });
      w.client.append(copy);
      w.copies.push(copy);
    }
  }

  // --- state -----------------------------------------------------------

  setText(h, text) {
    const w = this.windows.get(h);
    if (!w) return;
    w.text = text;
    // A text the one-column page wraps may take more lines or fewer.
    if (w.wraps) this.layOutSoon(w.dialog);
    if (w.kind === "edit") {
      if (w.input.value !== text) {
        w.input.value = text;
        // A text to read opens at its start, as the layer's caret is.
        if (w.input.tagName === "TEXTAREA") {
          w.input.setSelectionRange(0, 0);
          w.input.scrollTop = 0;
        }
      }
    } else if (w.kind === "button") {
      if (w.caption) showKeyedText(w.caption, text);
    } else if (w.kind === "dialog") {
      w.caption.textContent = text;
      w.box.setAttribute("aria-label", text);
    } else if (w.element.tagName === "OUTPUT") {
      if (w.element.textContent !== text) w.element.textContent = text;
    } else if (w.element.textContent !== withoutKey(text)) {
      showKeyedText(w.element, text);
    }
  }

  // A list view's columns and rows: the rows that stay are rewritten in
  // place, so that the list stays scrolled where the person left it.
  setItems(h, items) {
    const w = this.windows.get(h);
    if (!w?.table) return;
    const align = (c) => (items.columns[c]?.right ? "right" : "left");
    const heading = document.createElement("tr");
    items.columns.forEach((c, i) => {
      const th = document.createElement("th");
      th.textContent = c.heading;
      th.className = align(i);
      th.style.width = `${c.width}px`;
      heading.append(th);
    });
    w.head.replaceChildren(heading);
    w.table.style.width = `${items.columns.reduce((sum, c) => sum + c.width, 0)}px`;
    while (w.body.rows.length > items.rows.length) w.body.deleteRow(-1);
    items.rows.forEach((texts, r) => {
      const row = w.body.rows[r] ?? w.body.insertRow();
      while (row.cells.length > texts.length) row.deleteCell(-1);
      texts.forEach((text, c) => {
        const cell = row.cells[c] ?? row.insertCell();
        cell.className = align(c);
        if (cell.textContent !== text) cell.textContent = text;
      });
    });
    w.empty.textContent = items.empty;
    w.empty.hidden = items.rows.length > 0;
    this.showSelectedRow(w, items.selected);
  }

  // The list's one selected row (-1: none), marked and scrolled into view.
  showSelectedRow(w, selected) {
    [...w.body.rows].forEach((row, r) => row.classList.toggle("selected", r === selected));
    w.body.rows[selected]?.scrollIntoView({ block: "nearest" });
  }

  setCheck(h, state) {
    const w = this.windows.get(h);
    if (!w) return;
    w.checkState = state;
    this.showCheck(w);
  }

  showCheck(w) {
    if (!w.input || w.input.type !== "checkbox" && w.input.type !== "radio") return;
    w.input.checked = w.checkState === 1;
    w.input.indeterminate = w.checkState === 2;
  }

  setEnabled(h, enabled) {
    const w = this.windows.get(h);
    if (!w) return;
    if (w.input) w.input.disabled = !enabled;
    w.box.classList.toggle("disabled", !enabled);
  }

  // How the layer's rule shows the text (wnd/fitted_text.h): whole, in a
  // smaller size, or elided in the middle; an edit's scrolls.
  setFit(h, shown, pixels, elided) {
    const w = this.windows.get(h);
    if (!w) return;
    const SMALLER = 1, ELIDED = 2;
    const fontSize = shown === SMALLER ? `${pixels}px` : "";
    if (w.box.style.fontSize !== fontSize) w.box.style.fontSize = fontSize;
    const fitPixels = shown === SMALLER ? pixels : null;
    if (w.fitPixels !== fitPixels) {
      w.fitPixels = fitPixels;
      this.layOutSoon(w.dialog);
    }
    if (w.kind === "static") {
      const text = w.text ?? "";
      if (shown !== ELIDED && w.element.tagName !== "OUTPUT") {
        if (w.element.textContent !== withoutKey(text)) showKeyedText(w.element, text);
      } else {
        const shownText = shown === ELIDED ? elided : text;
        if (w.element.textContent !== shownText) w.element.textContent = shownText;
      }
    }
  }

  // A text's width in a font; the canvas parses a font only when it changes.
  measureWidth(text, font) {
    if (this.measureFont !== font) {
      this.measure.font = font;
      this.measureFont = font;
    }
    return this.measure.measureText(text).width;
  }

  // --- painting --------------------------------------------------------

  invalidate(h) {
    if (h === undefined) return;
    this.invalid.add(h);
    if (this.invalid.size > 1) return;
    requestAnimationFrame(() => this.paintInvalid());
  }

  // Paints what was invalidated; once a frame, or now (a benchmark).
  paintInvalid() {
    const handles = [...this.invalid];
    this.invalid.clear();
    for (const handle of handles) if (this.windows.has(handle)) this.act("wnd_paint", handle);
  }

  draw(h, words) {
    const w = this.windows.get(h);
    if (!w?.canvas) return;
    const canvas = w.canvas;
    const ctx = canvas.getContext("2d");
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    // A control's drawing fills it at whatever size it shows; a dialog's
    // is at its own scale, in one column piece by piece where the page put it.
    const ratio = canvas.width / ((w.kind === "dialog" ? parseFloat(canvas.style.width) : w.rect.width) ||
                                  canvas.width);
    for (const p of w.oneColumn?.pieces ?? [null]) {
      ctx.save();
      ctx.setTransform(ratio, 0, 0, ratio, p ? p.dx * ratio : 0, p ? p.dy * ratio : 0);
      if (p) {
        ctx.beginPath();
        ctx.rect(p.x, p.y, p.width, p.height);
        ctx.clip();
      }
      this.replay(ctx, words);
      ctx.restore();
    }
  }

  // A picture the program drew for the clipboard or a file: a canvas of
  // its own, white, at scale times the screen's pixels.
  picture(words, width, height, scale) {
    const ratio = scale * (window.devicePixelRatio || 1);
    const canvas = document.createElement("canvas");
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
    const ctx = canvas.getContext("2d");
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = "#fff";
    ctx.fillRect(0, 0, width, height);
    this.replay(ctx, words);
    return canvas;
  }

  // The commands of web_draw_target.h on a canvas.
  replay(ctx, words) {
    ctx.font = this.font;
    ctx.lineJoin = "round";
    for (let i = 0; i < words.length;) {
      switch (words[i]) {
        case 1: {
          const [style, width, color, count] = words.subarray(i + 1, i + 5);
          const offset = width <= 1 ? 0.5 : 0;
          ctx.strokeStyle = colour(color);
          ctx.lineWidth = width;
          ctx.setLineDash(style === 1 ? [6, 3] : style === 2 ? [1, 2] : []);
          ctx.beginPath();
          for (let k = 0; k < count; ++k) {
            const x = words[i + 5 + 2 * k] + offset, y = words[i + 6 + 2 * k] + offset;
            if (k === 0) ctx.moveTo(x, y); else ctx.lineTo(x, y);
          }
          ctx.stroke();
          i += 5 + 2 * count;
          break;
        }
        case 2: {
          const [left, top, right, bottom, color] = words.subarray(i + 1, i + 6);
          ctx.fillStyle = colour(color);
          ctx.fillRect(left, top, right - left, bottom - top);
          i += 6;
          break;
        }
        case 3: {
          const [x, y, color, align, length] = words.subarray(i + 1, i + 6);
          const bytes = new Uint8Array(words.buffer, words.byteOffset + 4 * (i + 6), length);
          const text = utf8.decode(bytes);
          const horizontal = align & TA_CENTER;
          ctx.textAlign = horizontal === TA_CENTER ? "center" : horizontal === TA_RIGHT ? "right" : "left";
          const vertical = align & TA_BASELINE;
          ctx.textBaseline = vertical === TA_BASELINE ? "alphabetic" : vertical === TA_BOTTOM ? "bottom" : "top";
          ctx.fillStyle = colour(color);
          ctx.fillText(text, x, y);
          i += 6 + Math.ceil(length / 4);
          break;
        }
        default:
          return;
      }
    }
  }

  // --- waiting for the person ------------------------------------------

  // Opens a prompt of the page's own in parent: while one is open the page
  // takes no other act (act()). Returns done(value), which closes it once
  // and settles the wait with the value.
  openPrompt(element, parent, resolve, onClose = () => {}) {
    ++this.prompts;
    let open = true;
    parent.append(element);
    return (value) => {
      if (!open) return;
      open = false;
      --this.prompts;
      element.remove();
      onClose();
      resolve(value);
    };
  }

  // A form with a label, a line of help and its buttons, that Esc cancels.
  promptForm(title, field, help, buttons) {
    const form = document.createElement("form");
    form.className = "save";
    form.setAttribute("role", "dialog");
    form.setAttribute("aria-label", title);
    form.innerHTML = `<label>${field}</label><small>${help}</small><span>${buttons}</span>`;
    return form;
  }

  popupMenu(h, items, x, y) {
    const w = this.windows.get(h);
    const dialog = w && this.windows.get(w.dialog);
    if (!dialog) return Promise.resolve(0);
    return new Promise((resolve) => {
      const menu = document.createElement("div");
      menu.className = "menu";
      menu.setAttribute("role", "menu");
      const p = this.shown(dialog, x, y);
      Object.assign(menu.style, { left: `${p.x}px`, top: `${p.y}px` });
      const outside = (event) => { if (!menu.contains(event.target)) done(0); };
      const done = this.openPrompt(menu, dialog.client, resolve,
                                   () => document.removeEventListener("mousedown", outside, true));
      for (const item of items) {
        if (item.separator) {
          menu.append(document.createElement("hr"));
          continue;
        }
        const button = document.createElement("button");
        button.setAttribute("role", "menuitem");
        button.textContent = item.text;
        button.addEventListener("click", () => done(item.id));
        menu.append(button);
      }
      menu.addEventListener("keydown", (event) => {
        if (event.key === "Escape") { event.stopPropagation(); done(0); }
      });
      document.addEventListener("mousedown", outside, true);
      menu.querySelector("button")?.focus();
    });
  }

  // The browser's file picker, opened at once, in a small prompt of the
  // page's own that stays until a file is picked or the person cancels it:
  // whether a browser tells of its picker's cancel, and when, differs. The
  // file the person picks, or null.
  pickFile(title, filters) {
    return new Promise((resolve) => {
      const form = this.promptForm(
        title,
        `${escapeHtml(title)} <input type="file" id="kestrum-open-file" accept="${
          escapeHtml(filterEndings(filters).join(","))}">`,
        escapeHtml(filters.filter((f) => filterEndings([f]).length > 0).join(", ")),
        '<button type="button">Cancel</button>');
      const input = form.querySelector("input");
      const done = this.openPrompt(form, document.body, resolve);
      input.addEventListener("change", () => { if (input.files[0]) done(input.files[0]); });
      form.querySelector("button").addEventListener("click", () => done(null));
      form.addEventListener("keydown", (event) => { if (event.key === "Escape") done(null); });
      form.addEventListener("submit", (event) => event.preventDefault());
      input.focus();
      input.click();
    });
  }

  // The name to save as, or null; the name's ending says the file's type.
  askFileName(title, name, filters) {
    return new Promise((resolve) => {
      const form = this.promptForm(
        title, `${escapeHtml(title)} as <input name="file" spellcheck="false">`,
        escapeHtml(filters.filter((f) => filterEndings([f]).length > 0).join(", ")),
        '<button type="submit">Save</button> <button type="button">Cancel</button>');
      const input = form.elements.file;
      input.value = name;
      const done = this.openPrompt(form, document.body, resolve);
      form.addEventListener("submit", (event) => { event.preventDefault(); done(input.value || null); });
      form.querySelector('button[type="button"]').addEventListener("click", () => done(null));
      form.addEventListener("keydown", (event) => { if (event.key === "Escape") done(null); });
      input.focus();
      input.setSelectionRange(0, name.lastIndexOf(".") > 0 ? name.lastIndexOf(".") : name.length);
    });
  }
}
