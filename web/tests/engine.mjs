// The page's engine module under node, as the page calls it (web/Entry.cpp): open a file's
// bytes, list one of its programs with listorama-cli's words.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

export async function loadEngine(moduleFile) {
  const require = createRequire(import.meta.url);
  const create = require(path.resolve(moduleFile));
  // The wasm handed over: emscripten 3.1.6 would fetch() it, which node cannot for a path.
  const wasmBinary = readFileSync(path.resolve(moduleFile).replace(/\.js$/, '.wasm'));
  const m = await create({ wasmBinary });
  const result = () =>
    Buffer.from(m.HEAPU8.subarray(m._listorama_result(), m._listorama_result() + m._listorama_result_size()));
  const withString = (text, f) => {
    const size = m.lengthBytesUTF8(text) + 1;
    const p = m._malloc(size);
    m.stringToUTF8(text, p, size);
    try { return f(p); } finally { m._free(p); }
  };
  return {
    // {ok, json|message}
    open(name, bytes) {
      const p = m._malloc(Math.max(bytes.length, 1));
      m.HEAPU8.set(bytes, p);
      const status = withString(name, (n) => m._listorama_open(n, p, bytes.length));
      m._free(p);
      const text = result().toString('utf8');
      return status === 0 ? { ok: true, catalogue: JSON.parse(text) } : { ok: false, message: text };
    },
    // {ok, bytes|message, notes}
    render(words) {
      const status = withString(words.join('\n'), (w) => m._listorama_render(w));
      const out = result();
      const notes = m.UTF8ToString(m._listorama_notes());
      return status === 0 ? { ok: true, bytes: out, notes } : { ok: false, message: out.toString('utf8') };
    },
  };
}
