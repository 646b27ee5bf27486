// Runs a WASI program (a test built for the web) in node, as CTest's
// emulator: its arguments and environment, the machine's files, its exit
// status.
//
//   node wasi-run.mjs PROGRAM.wasm [ARGUMENTS...]
import { readFileSync } from "node:fs";
import { WASI } from "node:wasi";

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: "preview1", args: [program, ...args], env: process.env,
                        preopens: { "/": "/" }, returnOnExit: true });
const module = await WebAssembly.compile(readFileSync(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
