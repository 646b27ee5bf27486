// The page's one-column arrangement of a dialog, for a page too narrow for
// the dialog's own layout (a phone, half a laptop's screen, a large zoom).
// The layer's rectangles stay as they are: only where each control shows
// changes, so that the layer's geometry, its hit tests and its fitting of
// texts hold. Everything here is in the layer's pixels; the page draws the
// dialog magnified so that its text is legible, which sets the width to
// fill (width) and the height a control a finger taps takes (tapHeight).
//
// The dialog's template area splits into the fields of its left column,
// the options of its right one and the results grid; what lies outside the
// template (the chart's pane, the path list) follows them. Each part's
// controls keep their rows: a row that fits keeps its controls where the
// template puts them across, a label before a row too wide goes on a line
// of its own above it, and what is still too wide wraps. The grid keeps its
// rows and puts as many of its columns side by side as fit, each band of
// columns under its own copy of the row labels.

const GAP = 4;          // between controls on a line, and between lines
const PART_GAP = 12;    // between the parts
const ROW_SLACK = 2;    // pixels two rows' boxes may share and stay two rows

const right = (r) => r.x + r.width;
const bottom = (r) => r.y + r.height;

// Rows of items whose boxes share height, top to bottom.
function rowsOf(items) {
  const rows = [];
  for (const item of [...items].sort((a, b) => a.rect.y - b.rect.y || a.rect.x - b.rect.x)) {
    const row = rows[rows.length - 1];
    if (row && item.rect.y < row.bottom - ROW_SLACK) {
      row.items.push(item);
      row.bottom = Math.max(row.bottom, bottom(item.rect));
    } else {
      rows.push({ items: [item], bottom: bottom(item.rect) });
    }
  }
  return rows.map((r) => r.items);
}

function overlapsAcross(items) {
  const sorted = [...items].sort((a, b) => a.rect.x - b.rect.x);
  return sorted.some((item, i) => i > 0 && item.rect.x < right(sorted[i - 1].rect));
}

class Column {
  constructor(width, tapHeight, placed, measure) {
    this.width = width;
    this.tapHeight = tapHeight;
    this.placed = placed;
    this.wrappedHeight = measure.wrappedHeight;
    this.contentWidth = measure.contentWidth;
    this.y = 0;
  }

  // The size a control shows at: a tap target at least tapHeight tall; a
  // chart at the column's width, its shape kept; nothing wider than the
  // column, a text narrowed so as tall as its lines wrapped there are.
  size(item) {
    const { width, height } = item.rect;
    if (item.kind === "custom") {
      return { width: this.width, height: Math.round(height * this.width / width) };
    }
    if (width > this.width && item.kind === "static") {
      return { width: this.width, height: Math.max(height, this.wrappedHeight(item, this.width)) };
    }
    return { width: Math.min(width, this.width),
             height: item.target ? Math.max(height, this.tapHeight) : height };
  }

  // One line of controls at their x (from 0), each centred in its height.
  line(entries) {
    const height = Math.max(...entries.map((e) => e.size.height));
    for (const e of entries) {
      this.placed.set(e.item.key, { x: e.x, y: this.y + Math.round((height - e.size.height) / 2),
                                    width: e.size.width, height: e.size.height });
    }
    this.y += height + GAP;
  }

  part(items) {
    for (const row of rowsOf(items)) this.row(row);
  }

  row(items) {
    const left = Math.min(...items.map((i) => i.rect.x));
    const span = (from) => Math.max(...items.map((i) => right(i.rect))) - from;
    if (!overlapsAcross(items)) {
      // Where the template puts them across, from the row's first control.
      if (span(left) <= this.width) {
        this.line(items.map((item) => ({ item, x: item.rect.x - left, size: this.size(item) })));
        return;
      }
      // So too when the last one's box is wider than what it shows and
      // the rest of it is what does not fit (a Lock box made roomy).
      const last = items.reduce((a, b) => (right(b.rect) > right(a.rect) ? b : a));
      const room = this.width - (last.rect.x - left);
      if (last.kind !== "custom" && last.kind !== "listview" && room < last.rect.width &&
          this.contentWidth(last) <= room) {
        this.line(items.map((item) => {
          const size = this.size(item);
          return { item, x: item.rect.x - left, size: item === last ? { ...size, width: room } : size };
        }));
        return;
      }
    }
    const sorted = [...items].sort((a, b) => a.rect.x - b.rect.x || b.rect.height - a.rect.height);
    const rest = sorted.slice(1);
    const restFits = () => !overlapsAcross(rest) &&
      Math.max(...rest.map((i) => right(i.rect))) - Math.min(...rest.map((i) => i.rect.x)) <= this.width;
    const names = rest.some((i) => i.namedBy === sorted[0].key);
    if (sorted[0].kind === "static" && rest.length > 0 && (overlapsAcross(items) || names && restFits())) {
      // A label before a group of rows beside it, or before the field it
      // names with the rest of its row, on its own line above them.
      this.line([{ item: sorted[0], x: 0, size: this.size(sorted[0]) }]);
      this.part(rest);
      return;
    }
    // Left to right, wrapping at the column's width.
    let entries = [];
    let x = 0;
    for (const item of sorted) {
      const size = this.size(item);
      if (entries.length > 0 && x + size.width > this.width) {
        this.line(entries);
        entries = [];
        x = 0;
      }
      entries.push({ item, x, size });
      x += size.width + GAP;
    }
    if (entries.length > 0) this.line(entries);
  }

  // The grid: its row labels, then its columns, each under its heading, as
  // many side by side as fit. Returns the copies of the row labels that the
  // later bands show and where the dialog's painting of each column goes.
  grid(headings, rowLabels, cells, others) {
    const copies = [];
    const pieces = [];
    const columns = [...headings].sort((a, b) => a.rect.x - b.rect.x).map((h) => ({ heading: h, items: [h] }));
    for (const cell of cells) {
      let best = columns[0];
      for (const c of columns) {
        if (Math.abs(right(c.heading.rect) - right(cell.rect)) <
            Math.abs(right(best.heading.rect) - right(cell.rect))) best = c;
      }
      best.items.push(cell);
    }
    const all = [...headings, ...rowLabels, ...cells];
    const top = Math.min(...all.map((i) => i.rect.y));
    const end = Math.max(...all.map((i) => bottom(i.rect)));
    const labelsLeft = Math.min(...rowLabels.map((i) => i.rect.x));
    const labelsRight = Math.max(...rowLabels.map((i) => right(i.rect)));
    // A column's slot runs from the previous column's right edge to its own.
    let previous = labelsRight;
    for (const c of columns) {
      c.right = Math.max(...c.items.map((i) => right(i.rect)));
      c.left = Math.min(previous, ...c.items.map((i) => i.rect.x));
      previous = c.right;
    }
    // The lines above the grid (which dollars it shows), at the right of
    // the first band, as above the grid's last columns.
    const bandWidth = (from, to) =>
      labelsRight - labelsLeft + columns.slice(from, to).reduce((s, c) => s + c.right - c.left, 0);
    let first = 0;
    const bands = [];
    while (first < columns.length) {
      let last = first + 1;
      while (last < columns.length && bandWidth(first, last + 1) <= this.width) ++last;
      bands.push([first, last]);
      first = last;
    }
    const firstWidth = Math.min(this.width, bandWidth(...bands[0]));
    for (const row of rowsOf(others)) {
      const width = row.reduce((s, i) => s + this.size(i).width, 0) + GAP * (row.length - 1);
      let x = Math.max(0, firstWidth - width);
      this.line(row.map((item) => {
        const e = { item, x, size: this.size(item) };
        x += e.size.width + GAP;
        return e;
      }));
    }
    bands.forEach(([from, to], band) => {
      const dy = this.y - top;
      for (const label of rowLabels) {
        const place = { x: label.rect.x - labelsLeft, y: label.rect.y + dy,
                        width: label.rect.width, height: label.rect.height };
        if (band === 0) this.placed.set(label.key, place); else copies.push({ item: label, place });
      }
      let x = labelsRight - labelsLeft;
      for (const c of columns.slice(from, to)) {
        const dx = x - c.left;
        for (const item of c.items) {
          this.placed.set(item.key, { x: item.rect.x + dx, y: item.rect.y + dy,
                                      width: item.rect.width, height: item.rect.height });
        }
        pieces.push({ x: c.left, y: top, width: c.right - c.left, height: end - top, dx, dy });
        x += c.right - c.left;
      }
      this.y += end - top + PART_GAP;
    });
    return { copies, pieces };
  }
}

// items: the dialog's shown controls in the order the dialog made them,
// each { key, kind, role, target, rect, namedBy (its label's key) }; template: the template's own
// width and height; measure: wrappedHeight(item, width), how tall a text's
// lines stand in a narrower box, and contentWidth(item), how wide a
// control's text (and mark) is; parts: whether the dialog is the calculator's,
// of fields, options and a grid, or one of rows. Returns { placed: Map key -> rect, copies, pieces,
// height }: copies are the row labels to show again beside later bands of
// the grid, pieces where the dialog's own painting of the grid shows.
export function oneColumn(items, template, width, tapHeight, measure, parts = true) {
  const placed = new Map();
  const column = new Column(width, tapHeight, placed, measure);
  if (!parts) {
    // A dialog of one part: its rows, top to bottom.
    column.part(items);
    return { placed, copies: [], pieces: [], height: column.y };
  }
  // Wholly inside the template's area: the pane beside and below it may
  // reach into its corner as the dialog narrows.
  const inTemplate = (i) => right(i.rect) <= template.width && bottom(i.rect) <= template.height;
  const isGrid = (i) => i.role === "cell" || i.role === "rowheader" || i.role === "columnheader";
  const headings = items.filter((i) => i.role === "columnheader");
  const gridTop = headings.length ? Math.min(...headings.map((h) => h.rect.y)) : Infinity;
  // Above the grid's headings by less than a line and a half: the grid's.
  const lineHeight = headings.length ? headings[0].rect.height : 0;
  const aboveGrid = (i) => !isGrid(i) && i.rect.y >= gridTop - 1.5 * lineHeight &&
                           bottom(i.rect) <= gridTop && i.kind === "static";
  const upper = items.filter((i) => inTemplate(i) && !isGrid(i) && !aboveGrid(i));
  // The fields' column: the controls made before the first one right of
  // the template's middle; the options' column, the rest.
  const split = upper.findIndex((i) => i.rect.x >= template.width / 2);
  const fields = split < 0 ? upper : upper.slice(0, split);
  const options = split < 0 ? [] : upper.slice(split);
  for (const part of [fields, options]) {
    if (part.length === 0) continue;
    column.part(part);
    column.y += PART_GAP - GAP;
  }
  let copies = [];
  let pieces = [];
  if (headings.length) {
    ({ copies, pieces } = column.grid(headings, items.filter((i) => i.role === "rowheader"),
                                      items.filter((i) => i.role === "cell"),
                                      items.filter((i) => inTemplate(i) && aboveGrid(i))));
  }
  const rest = items.filter((i) => !inTemplate(i));
  if (rest.length) column.part(rest);
  return { placed, copies, pieces, height: column.y };
}
