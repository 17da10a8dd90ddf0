// Program files made for the comparisons: tapes of generated BASIC, and the same tape in a
// zip and a gzip file (fflate writes them), so that the page's readers and the native ones
// meet the same bytes.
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
  };
}
