// The page's figures against the native kestrum-cli's, to the last bit: for
// every plan of a table, the grid, each horizon's chart final values and
// one path year by year, from kestrum-web.wasm (run here in node) and from
// kestrum-cli's JSON and SVG. Numbers are compared as doubles (Object.is),
// after each side wrote them as the shortest text that reads back.
//
//   node figures_test.mjs KESTRUM_CLI KESTRUM_WEB_WASM PLANS
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { KestrumModule, readCString } from "../../app/kestrum-web/kestrum_module.js";

const [cli, wasm, plansFile] = process.argv.slice(2);
if (!existsSync(cli)) {
  console.log(`figures_test: no kestrum-cli at ${cli} (build the release preset first)`);
  process.exit(77);
}
// No window opens here: the host's and the page's imports do nothing.
const nothing = new Proxy({}, { get: () => () => 0 });
const module = await new KestrumModule().instantiate(readFileSync(wasm),
                                                     { kestrum_host: nothing, kestrum_page: nothing });
const e = module.exports;

function pageFigures(query, start, horizon) {
  return JSON.parse(module.withText(query, (p, n) =>
    readCString(module.memory, e.kestrum_figures(p, n, start, horizon))));
}

function runCli(args) {
  return execFileSync(cli, args, { encoding: "utf8" });
}

// "--funds 2000 --no-margin" -> "funds=2000&no-margin"
function queryOf(args) {
  const parts = [];
  for (let i = 0; i < args.length; ++i) {
    const name = args[i].replace(/^--/, "");
    if (name.startsWith("no-")) {
      parts.push(name);
    } else {
      parts.push(`${name}=${encodeURIComponent(args[++i])}`);
    }
  }
  return parts.join("&");
}

let failures = 0;
let compared = 0;
function expectSame(where, native, page) {
  ++compared;
  const same = typeof native === "number" ? Object.is(native, page) : native === page;
  if (!same) {
    ++failures;
    console.log(`${where}: kestrum-cli ${native}, page ${page}`);
  }
}

const lines = readFileSync(plansFile, "utf8").split("\n");
let plans = 0;
for (const line of lines) {
  if (/^\s*(#|$)/.test(line)) continue;
  ++plans;
  const [options, path] = line.split("@");
  const args = options.trim() ? options.trim().split(/\s+/) : [];
  const [start, horizon] = path.trim().split(/\s+/).map(Number);
  const query = queryOf(args);
  const page = pageFigures(query, start, horizon);
  const label = `"${query}"`;
  expectSame(`${label} ignored`, "", page.ignored.join(","));

  const grid = JSON.parse(runCli([...args, "--format", "json"])).horizons;
  grid.forEach((h, k) => {
    for (const [key, value] of Object.entries(h)) {
      expectSame(`${label} ${h.years} years ${key}`, value, page.grid[k][key]);
    }
  });

  for (const years of [10, 20, 30, 40, 50]) {
    const svg = runCli([...args, "chart", "--horizon", String(years), "--output", "-"]);
    const native = [...svg.matchAll(/data-start-year="(\d+)" data-final-value="([^"]+)"/g)].map(
      (m) => [Number(m[1]), Number(m[2])]).sort((a, b) => a[0] - b[0]);  // drawn failed last
    const shown = page.charts[years];
    expectSame(`${label} chart ${years} lines`, native.length, shown.length);
    native.forEach(([year, value], i) => {
      expectSame(`${label} chart ${years} start year`, year, shown[i]?.[0]);
      expectSame(`${label} chart ${years} from ${year}`, value, shown[i]?.[1]);
    });
  }

  const trace = JSON.parse(
    runCli([...args, "path", "--start", String(start), "--horizon", String(horizon),
            "--format", "json"])).years;
  expectSame(`${label} path years`, trace.length, page.path.length);
  trace.forEach((y, i) => {
    for (const [key, value] of Object.entries(y)) {
      expectSame(`${label} path ${y.year} ${key}`, value, page.path[i]?.[key]);
    }
  });
}
console.log(`figures_test: ${plans} plans, ${compared} figures compared, ${failures} differences`);
process.exit(failures === 0 && plans > 0 ? 0 : 1);
