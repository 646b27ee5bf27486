// Loads kestrum-web.wasm and runs its calls. Three things besides the
// host's imports:
//  - the WASI calls its C library makes: stdout and stderr go to the
//    console, and files live in the page: a file the program writes and
//    then renames to its final name is handed to the browser as a download
//    (the chart's "Save image...", which writes a name of its own first), and
//    one the person picks in the browser is put there for it to read;
//  - calls that wait: the module is rewritten by binaryen's Asyncify, so an
//    import made with suspending() unwinds the module's stack to the
//    script, which winds it up again when the import's promise settles;
//  - its texts: UTF-8, as every text of the calculator is; the script
//    converts here, at the module's edge, and nowhere else.
const utf8 = new TextDecoder("utf-8");
const utf8Encoder = new TextEncoder();

export function readText(memory, pointer, length) {
  return utf8.decode(new Uint8Array(memory.buffer, pointer, length));
}

export function readCString(memory, pointer) {
  const bytes = new Uint8Array(memory.buffer, pointer);
  return utf8.decode(bytes.subarray(0, bytes.indexOf(0)));
}

export function textBytes(text) {
  return utf8Encoder.encode(text);
}

const ESUCCESS = 0, EBADF = 8, EINVAL = 28, ENOENT = 44, ENOTDIR = 54, ENOTSUP = 58;
const PREOPEN = 3;  // the one folder: the page's files

class PageFiles {
  constructor(onDownload) {
    this.files = new Map();  // name -> Uint8Array
    this.open = new Map();   // fd -> { name, chunks }
    this.nextFd = PREOPEN + 1;
    this.onDownload = onDownload;
  }
  write(name, bytes) { this.files.set(name, bytes); }
  rename(from, to) {
    const bytes = this.files.get(from);
    if (!bytes) return ENOENT;
    this.files.delete(from);
    // Its final name: the browser's to keep.
    this.onDownload(to, bytes);
    return ESUCCESS;
  }
}

function wasiImports(module) {
  const memory = () => module.exports.memory;
  const view = () => new DataView(memory().buffer);
  const files = module.files;
  const pathAt = (pointer, length) => readText(memory(), pointer, length).replace(/^\.?\//, "");
  return {
    fd_write(fd, iovs, iovsLength, written) {
      const v = view();
      let total = 0;
      const chunks = [];
      for (let i = 0; i < iovsLength; ++i) {
        const base = v.getUint32(iovs + 8 * i, true);
        const length = v.getUint32(iovs + 8 * i + 4, true);
        chunks.push(new Uint8Array(memory().buffer, base, length).slice());
        total += length;
      }
      v.setUint32(written, total, true);
      if (fd === 1 || fd === 2) {
        module.log(fd, chunks.map((c) => utf8.decode(c)).join(""));
        return ESUCCESS;
      }
      const file = files.open.get(fd);
      if (!file?.chunks) return EBADF;
      file.chunks.push(...chunks);
      return ESUCCESS;
    },
    fd_close(fd) {
      const file = files.open.get(fd);
      if (!file) return EBADF;
      if (file.bytes) {
        files.open.delete(fd);
        return ESUCCESS;
      }
      const length = file.chunks.reduce((n, c) => n + c.length, 0);
      const bytes = new Uint8Array(length);
      let at = 0;
      for (const c of file.chunks) { bytes.set(c, at); at += c.length; }
      files.write(file.name, bytes);
      files.open.delete(fd);
      return ESUCCESS;
    },
    fd_seek(fd, offset, whence, position) {
      const file = files.open.get(fd);
      if (!file?.bytes) return fd <= 2 ? ENOTSUP : EBADF;
      const base = [0, file.at, file.bytes.length][whence];
      const at = base + Number(offset);
      if (base === undefined || at < 0) return EINVAL;
      file.at = at;
      view().setBigUint64(position, BigInt(at), true);
      return ESUCCESS;
    },
    fd_tell(fd, position) {
      const file = files.open.get(fd);
      if (!file?.bytes) return EBADF;
      view().setBigUint64(position, BigInt(file.at), true);
      return ESUCCESS;
    },
    fd_read(fd, iovs, iovsLength, read) {
      const file = files.open.get(fd);
      if (!file?.bytes) return EBADF;
      const v = view();
      let total = 0;
      for (let i = 0; i < iovsLength; ++i) {
        const base = v.getUint32(iovs + 8 * i, true);
        const length = v.getUint32(iovs + 8 * i + 4, true);
        const chunk = file.bytes.subarray(file.at, file.at + length);
        new Uint8Array(memory().buffer, base, chunk.length).set(chunk);
        file.at += chunk.length;
        total += chunk.length;
        if (chunk.length < length) break;
      }
      v.setUint32(read, total, true);
      return ESUCCESS;
    },
    fd_filestat_get(fd, stat) {
      const file = files.open.get(fd);
      if (!file) return EBADF;
      const v = view();
      for (let i = 0; i < 64; i += 8) v.setBigUint64(stat + i, 0n, true);
      v.setUint8(stat + 16, 4);  // a regular file
      v.setBigUint64(stat + 32, BigInt(file.bytes ? file.bytes.length : 0), true);
      return ESUCCESS;
    },
    fd_fdstat_get(fd, stat) {
      if (fd > 2 && fd !== PREOPEN && !files.open.has(fd)) return EBADF;
      const v = view();
      v.setUint8(stat, fd === PREOPEN ? 3 : 4);  // a directory, or a regular file
      v.setUint16(stat + 2, 0, true);
      v.setBigUint64(stat + 8, 0xffffffffn, true);
      v.setBigUint64(stat + 16, 0xffffffffn, true);
      return ESUCCESS;
    },
    fd_fdstat_set_flags: () => ESUCCESS,
    fd_prestat_get(fd, prestat) {
      if (fd !== PREOPEN) return EBADF;
      const v = view();
      v.setUint8(prestat, 0);
      v.setUint32(prestat + 4, 1, true);
      return ESUCCESS;
    },
    fd_prestat_dir_name(fd, path, length) {
      if (fd !== PREOPEN || length < 1) return EBADF;
      new Uint8Array(memory().buffer, path, 1)[0] = 46;  // "."
      return ESUCCESS;
    },
    path_open(dirFd, dirFlags, path, pathLength, openFlags, rightsBase, rightsInheriting,
              fdFlags, fdOut) {
      if (dirFd !== PREOPEN) return ENOTDIR;
      const O_CREAT = 1, O_DIRECTORY = 2;
      if (openFlags & O_DIRECTORY) return ENOENT;
      const name = pathAt(path, pathLength);
      const fd = files.nextFd;
      if (openFlags & O_CREAT) {
        files.open.set(fd, { name, chunks: [] });
      } else {
        // A file to read: one the person picked.
        const bytes = files.files.get(name);
        if (!bytes) return ENOENT;
        files.open.set(fd, { name, bytes, at: 0 });
      }
      ++files.nextFd;
      view().setUint32(fdOut, fd, true);
      return ESUCCESS;
    },
    path_rename(fromDir, from, fromLength, toDir, to, toLength) {
      if (fromDir !== PREOPEN || toDir !== PREOPEN) return ENOTDIR;
      return files.rename(pathAt(from, fromLength), pathAt(to, toLength));
    },
    path_unlink_file(dirFd, path, length) {
      return files.files.delete(pathAt(path, length)) ? ESUCCESS : ENOENT;
    },
    path_remove_directory: () => ENOENT,
    proc_exit(code) { throw new Error(`kestrum-web ended with status ${code}`); },
  };
}

const ASYNCIFY_UNWINDING = 1, ASYNCIFY_REWINDING = 2;
const ASYNCIFY_STACK = 256 * 1024;

export class KestrumModule {
  constructor({ log = (fd, text) => console.log(text), onDownload = () => {} } = {}) {
    this.log = log;
    this.files = new PageFiles(onDownload);
    this.exports = null;
    this.pending = null;  // { promise, data } of the import that unwound
    this.resumeValue = 0;
  }

  async instantiate(source, imports = {}) {
    const all = { wasi_snapshot_preview1: wasiImports(this), ...imports };
    const { instance } = source instanceof Response
      ? await WebAssembly.instantiateStreaming(source, all)
      : await WebAssembly.instantiate(source, all);
    this.exports = instance.exports;
    this.exports._initialize();
    return this;
  }

  get memory() { return this.exports.memory; }

  // An import that waits: makePromise(...args) gives the promise whose
  // value the module's call returns when it goes on.
  suspending(makePromise) {
    return (...args) => {
      const e = this.exports;
      if (e.asyncify_get_state() === ASYNCIFY_REWINDING) {
        e.asyncify_stop_rewind();
        return this.resumeValue;
      }
      const data = e.kestrum_alloc(8 + ASYNCIFY_STACK);
      const v = new DataView(this.memory.buffer);
      v.setUint32(data, data + 8, true);
      v.setUint32(data + 4, data + 8 + ASYNCIFY_STACK, true);
      this.pending = { promise: Promise.resolve().then(() => makePromise(...args)), data };
      e.asyncify_start_unwind(data);
      return 0;
    };
  }

  // Calls an export; its result, or a promise of it when the call waits.
  call(name, ...args) {
    const e = this.exports;
    const result = e[name](...args);
    if (e.asyncify_get_state() !== ASYNCIFY_UNWINDING) return result;
    e.asyncify_stop_unwind();
    const { promise, data } = this.pending;
    this.pending = null;
    return promise.then((value) => {
      this.resumeValue = value;
      e.asyncify_start_rewind(data);
      const resumed = this.call(name, ...args);
      e.kestrum_free(data);
      return resumed;
    });
  }

  // A text copied into the module's memory, freed by the caller.
  withText(text, use) {
    const bytes = textBytes(text);
    const pointer = this.exports.kestrum_alloc(bytes.length + 1);
    const target = new Uint8Array(this.memory.buffer, pointer, bytes.length + 1);
    target.set(bytes);
    target[bytes.length] = 0;
    try {
      return use(pointer, bytes.length);
    } finally {
      this.exports.kestrum_free(pointer);
    }
  }
}
