// Loads kestrum-web.wasm: the few WASI calls its C library makes (a
// write to stdout or stderr goes to the console; there are no files), the
// host's imports the caller gives, and the reactor's start.
const textDecoder = new TextDecoder("latin1");

export function readCString(memory, pointer) {
  const bytes = new Uint8Array(memory.buffer, pointer);
  const end = bytes.indexOf(0);
  return textDecoder.decode(bytes.subarray(0, end));
}

export function readText(memory, pointer, length) {
  return textDecoder.decode(new Uint8Array(memory.buffer, pointer, length));
}

// The module's single-byte texts: each character one byte, as the
// calculator's texts are.
export function writeText(instance, text) {
  const e = instance.exports;
  const pointer = e.kestrum_alloc(text.length + 1);
  const bytes = new Uint8Array(e.memory.buffer, pointer, text.length + 1);
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    bytes[i] = c < 256 ? c : 63;  // "?" for what one byte cannot hold
  }
  bytes[text.length] = 0;
  return { pointer, length: text.length };
}

function wasiImports(getMemory, log) {
  const EBADF = 8;
  return {
    fd_write(fd, iovs, iovsLength, written) {
      const view = new DataView(getMemory().buffer);
      let text = "";
      let total = 0;
      for (let i = 0; i < iovsLength; ++i) {
        const base = view.getUint32(iovs + 8 * i, true);
        const length = view.getUint32(iovs + 8 * i + 4, true);
        text += readText(getMemory(), base, length);
        total += length;
      }
      view.setUint32(written, total, true);
      if (fd === 1 || fd === 2) {
        log(fd, text);
        return 0;
      }
      return EBADF;
    },
    fd_close: () => EBADF,
    fd_seek: () => EBADF,
  };
}

// imports: { module: { name: function } } besides WASI's.
export async function instantiate(bytes, imports = {}, log = (fd, text) => console.log(text)) {
  let instance;
  const getMemory = () => instance.exports.memory;
  const all = { wasi_snapshot_preview1: wasiImports(getMemory, log), ...imports };
  ({ instance } = await WebAssembly.instantiate(bytes, all));
  instance.exports._initialize();
  return instance;
}
