// Program files made for the comparisons: tapes of generated BASIC, and the same tape in a
// zip, a gzip file (fflate writes them), a tar and a CSW recording, so that the page's
// readers and the native ones meet the same bytes.
import { gzipSync, zipSync, zlibSync } from 'fflate';

// A small deterministic generator, so a failure can be replayed.
export function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 4294967296;
  };
}

const kNumber = 0x0e;

// One BASIC line: keywords, text, numbers with their hidden five bytes (sometimes a value
// that differs from the digits), colour controls, UDGs and block graphics.
function line(number, next) {
  const body = [];
  const pieces = 2 + Math.floor(next() * 10);
  for (let i = 0; i < pieces; i++) {
    const r = next();
    if (r < 0.3) {
      body.push(0xa5 + Math.floor(next() * 91)); // a keyword
    } else if (r < 0.55) {
      const text = 'HELLO world 1+2=3 "quoted" ;,:'.slice(0, 1 + Math.floor(next() * 20));
      for (const c of text) body.push(c.charCodeAt(0));
    } else if (r < 0.75) {
      const value = Math.floor(next() * 70000);
      for (const c of String(value)) body.push(c.charCodeAt(0));
      const shown = next() < 0.2 ? value + 1 : value;
      body.push(kNumber, 0, 0, shown & 0xff, (shown >> 8) & 0xff, 0);
      if (shown > 65535) body.splice(body.length - 5, 5, 0x91, 0, 0, 0, 0);
    } else if (r < 0.85) {
      body.push(0x10 + Math.floor(next() * 6), Math.floor(next() * 8)); // INK..OVER n
    } else {
      body.push(0x80 + Math.floor(next() * 37)); // block graphics and UDGs
    }
    if (next() < 0.2) body.push(0x3a); // ':'
  }
  body.push(0x0d);
  return [number >> 8, number & 0xff, body.length & 0xff, body.length >> 8, ...body];
}

export function basicProgram(seed, lines) {
  const next = random(seed);
  const bytes = [];
  let number = 10;
  for (let i = 0; i < lines; i++) {
    bytes.push(...line(number, next));
    number += 1 + Math.floor(next() * 20);
  }
  const program = bytes.length;
  // Variables: a number a = 1, a string b$ = "HI", then the end marker.
  bytes.push(0x61, 0, 0, 1, 0, 0, 0x42, 2, 0, 0x48, 0x49, 0x80);
  return { bytes: Uint8Array.from(bytes), program };
}

function block(flag, data) {
  const bytes = [flag, ...data];
  bytes.push(bytes.reduce((a, b) => a ^ b, 0));
  return [bytes.length & 0xff, bytes.length >> 8, ...bytes];
}

export function tapeOf(programs) {
  const out = [];
  for (const { name, autostart, bytes, program } of programs) {
    const header = [0];
    for (let i = 0; i < 10; i++) header.push(i < name.length ? name.charCodeAt(i) : 0x20);
    header.push(bytes.length & 0xff, bytes.length >> 8, autostart & 0xff, autostart >> 8,
      program & 0xff, program >> 8);
    out.push(...block(0x00, header), ...block(0xff, bytes));
  }
  return Uint8Array.from(out);
}

// A 48K .szx whose three pages are compressed: the program at 23755 as a tape loads it.
export function szxOf({ bytes, program }) {
  const image = new Uint8Array(49152);
  const put = (address, value) => { image[address - 0x4000] = value & 0xff; image[address - 0x3fff] = value >> 8; };
  image.set(bytes, 23755 - 0x4000);
  put(23635, 23755); // PROG
  put(23627, 23755 + program); // VARS
  put(23641, 23755 + bytes.length); // E_LINE
  const chunks = [Uint8Array.from([0x5a, 0x58, 0x53, 0x54, 1, 4, 1, 0])];
  for (const [page, from] of [[5, 0], [2, 16384], [0, 32768]]) {
    const packed = zlibSync(image.subarray(from, from + 16384));
    const chunk = new Uint8Array(8 + 3 + packed.length);
    chunk.set([0x52, 0x41, 0x4d, 0x50]);
    new DataView(chunk.buffer).setUint32(4, 3 + packed.length, true);
    chunk.set([1, 0, page], 8);
    chunk.set(packed, 11);
    chunks.push(chunk);
  }
  const out = new Uint8Array(chunks.reduce((a, c) => a + c.length, 0));
  let at = 0;
  for (const c of chunks) { out.set(c, at); at += c.length; }
  return out;
}

// The benchmarks' largest 48K program (bench/BenchPrograms.h) as bench/write_largest_sna
// writes it: lines of PRINT with colours, graphics and numbers from 23755 until memory is
// nearly full, in a .sna whose 27 bytes of registers put SP at 0xFF00.
export function largestSna() {
  const image = new Uint8Array(49152);
  let at = 23755;
  const put = (value) => { image[at++ - 0x4000] = value & 0xff; };
  for (let n = 1; at < 0xff00; n++) {
    const body = [0xf5, 16, n % 8, 0x22, 0x48, 0x45, 0x4c, 0x4c, 0x4f, 19, 1, 0x20, 128 + n % 16,
      144 + n % 21, 0x22, 0x3b, 0x31, 0x32, 0x2e, 0x35, 14, 0x84, 0x48, 0, 0, 0, 0x3a, 0xec, 0x31,
      0x30, 14, 0, 0, 10, 0, 0, 0x3a, 0xf1, 0x61, 0x3d, 0x61, 0x2b, 0x31, 14, 0, 0, 1, 0, 0, 13];
    const number = n % 10000;
    for (const b of [number >> 8, number & 0xff, body.length & 0xff, body.length >> 8, ...body]) put(b);
  }
  const word = (address, value) => { image[address - 0x4000] = value & 0xff; image[address - 0x3fff] = value >> 8; };
  word(23635, 23755); // PROG
  word(23627, at); // VARS
  const sna = new Uint8Array(27 + image.length);
  sna[24] = 0xff;
  sna.set(image, 27);
  return sna;
}

// A tape played as a CSW v2 recording at 44.1 kHz, its pulses in samples (RLE: a byte, or
// 0 and 32 bits), compressed by zlib (Z-RLE, at `level`) unless `rle` says otherwise.
export function cswOf(tape, { rle = false, level = 6 } = {}) {
  const kSample = 3500000 / 44100; // T-states
  const pulses = [];
  const pulse = (t) => pulses.push(Math.round(t / kSample));
  for (let at = 0; at + 2 <= tape.length;) {
    const length = tape[at] | tape[at + 1] << 8;
    const block = tape.subarray(at + 2, at + 2 + length);
    at += 2 + length;
    for (let i = block[0] < 128 ? 8063 : 3223; i > 0; i--) pulse(2168); // pilot
    pulse(667); // sync
    pulse(735);
    for (const byte of block) {
      for (let bit = 7; bit >= 0; bit--) {
        const t = byte >> bit & 1 ? 1710 : 855;
        pulse(t);
        pulse(t);
      }
    }
    pulses.push(44100); // a second's pause
  }
  const data = [];
  for (const n of pulses) {
    if (n > 0 && n < 256) data.push(n);
    else data.push(0, n & 0xff, n >> 8 & 0xff, n >> 16 & 0xff, n >>> 24);
  }
  const body = rle ? Uint8Array.from(data) : zlibSync(Uint8Array.from(data), { level });
  const header = new Uint8Array(0x34);
  header.set([...'Compressed Square Wave'].map((c) => c.charCodeAt(0)));
  header[0x16] = 0x1a;
  header[0x17] = 2; // version 2.0
  const view = new DataView(header.buffer);
  view.setUint32(0x19, 44100, true);
  view.setUint32(0x1d, pulses.length, true);
  header[0x21] = rle ? 1 : 2;
  const out = new Uint8Array(header.length + body.length);
  out.set(header);
  out.set(body, header.length);
  return out;
}

// One tar header block: ustar, its checksum summed with the field as spaces.
function tarHeader({ name, size = 0, type = '0', linkname = '', prefix = '' }) {
  const h = new Uint8Array(512);
  const put = (at, text, length) => {
    const bytes = new TextEncoder().encode(text);
    h.set(bytes.subarray(0, length), at);
  };
  const octal = (at, value, length) => put(at, value.toString(8).padStart(length - 1, '0'), length - 1);
  put(0, name, 100);
  octal(100, 0o644, 8);
  octal(108, 0, 8);
  octal(116, 0, 8);
  octal(124, size, 12);
  octal(136, 0, 12);
  put(156, type, 1);
  put(157, linkname, 100);
  put(257, 'ustar\u000000', 8);
  put(345, prefix, 155);
  h.fill(0x20, 148, 156);
  octal(148, h.reduce((a, b) => a + b, 0), 7);
  return h;
}

// A tar of members {name, data, type, linkname, prefix}: a name longer than a header
// holds goes before its member as a GNU long name ('L') or, with `pax`, a pax header.
export function tarOf(members, { end = true } = {}) {
  const blocks = [];
  const padded = (data) => {
    const out = new Uint8Array(Math.ceil(data.length / 512) * 512);
    out.set(data);
    return out;
  };
  for (const m of members) {
    const data = m.data || new Uint8Array(0);
    let name = m.name;
    if (name.length > 100 && m.pax) {
      const record = ` path=${name}\n`;
      let length = record.length + 2;
      if (String(length).length + record.length !== length) length++;
      const text = new TextEncoder().encode(`${length}${record}`);
      blocks.push(tarHeader({ name: 'PaxHeader', size: text.length, type: 'x' }), padded(text));
      name = name.slice(-100);
    } else if (name.length > 100) {
      const text = new TextEncoder().encode(name + '\u0000');
      blocks.push(tarHeader({ name: '././@LongLink', size: text.length, type: 'L' }), padded(text));
      name = name.slice(0, 100);
    }
    blocks.push(tarHeader({ ...m, name, size: m.type && m.type !== '0' ? 0 : data.length }), padded(data));
  }
  if (end) blocks.push(new Uint8Array(1024));
  const out = new Uint8Array(blocks.reduce((a, b) => a + b.length, 0));
  let at = 0;
  for (const b of blocks) { out.set(b, at); at += b.length; }
  return out;
}

// name -> bytes of every generated file.
export function generatedFiles() {
  const programs = [1, 2, 3].map((n) => ({ name: `prog ${n}`, autostart: n === 2 ? 32768 : 10 * n,
    ...basicProgram(n * 7919, 20 + n * 15) }));
  const tape = tapeOf(programs);
  const damaged = tape.slice();
  damaged[40] ^= 0x55; // a checksum mismatch in the first program
  return {
    'generated.tap': tape,
    'damaged.tap': damaged,
    'generated.zip': zipSync({ 'games/generated.tap': tape, 'readme.txt': new Uint8Array(3),
      'inner.zip': zipSync({ 'one.tap': tapeOf([programs[2]]) }) }),
    'generated.tap.gz': gzipSync(tape),
    'generated.szx': szxOf(programs[0]),
    'generated.tar.gz': gzipSync(tarOf([
      { name: 'games', type: '5' },
      { name: 'games/generated.tap', data: tape },
      { name: 'readme.txt', data: new Uint8Array(700) },
      { name: 'games/link.tap', type: '2', linkname: 'generated.tap' },
      { name: `${'long folder name '.repeat(7)}/second.tap`, data: tapeOf([programs[1]]) },
      { name: `${'pax folder '.repeat(10)}/third.tap`, data: tapeOf([programs[2]]), pax: true },
      { name: 'deep.tap', prefix: 'a/prefix/of/ustar', data: tapeOf([programs[0]]) },
      { name: 'inner.zip', data: zipSync({ 'one.tap': tapeOf([programs[2]]) }) },
    ])),
    'generated.csw': cswOf(tape),
    'rle.csw': cswOf(tape, { rle: true }),
    'cut.csw': cswOf(tape).subarray(0, 4000),
  };
}
