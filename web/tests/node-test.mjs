// The page's engine under node against the native converter: every golden listing in
// examples/ byte for byte, and generated files (tapes, a zip, a gzip, a tar inside a gzip,
// a compressed .szx, CSW recordings) in every text format and several option sets,
// compared with listorama-cli's bytes; and damaged tars, whose catalogue and problems must
// be libarchive's.
//
//   node web/tests/node-test.mjs MODULE.js LISTORAMA-CLI EXAMPLES-FOLDER
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { loadEngine } from './engine.mjs';
import { gzipSync } from 'fflate';

import { basicProgram, cswOf, generatedFiles, random, tapeOf, tarOf } from './fixtures.mjs';

const [moduleFile, cli, examples] = process.argv.slice(2);
if (!moduleFile || !cli || !examples) {
  console.error('usage: node-test.mjs MODULE.js LISTORAMA-CLI EXAMPLES-FOLDER');
  process.exit(2);
}
const engine = await loadEngine(moduleFile);
const work = mkdtempSync(path.join(os.tmpdir(), 'listorama-web-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));

const kFormats = { rtf: 'rtf', text: 'txt', html: 'html' };

function runCli(args) {
  // In the folder of the files, so that both name them alike.
  const run = spawnSync(path.resolve(cli), args, { cwd: work, maxBuffer: 1 << 28 });
  return { status: run.status, out: run.stdout, err: run.stderr.toString('utf8') };
}

test('every golden listing, byte for byte', () => {
  const programs = readdirSync(examples).filter((f) => !f.includes('.expected.') &&
    !/\.(bas|md)$/.test(f));
  assert.ok(programs.length >= 2, `example programs in ${examples}`);
  for (const name of programs) {
    const opened = engine.open(name, readFileSync(path.join(examples, name)));
    assert.ok(opened.ok, `${name}: ${opened.message}`);
    for (const [format, ending] of Object.entries(kFormats)) {
      const golden = path.join(examples, name.replace(/\.[^.]+$/, `.expected.${ending}`));
      const listed = engine.render(['--format', format]);
      assert.ok(listed.ok, `${name} ${format}: ${listed.message}`);
      assert.ok(listed.bytes.equals(readFileSync(golden)), `${name} as ${format} differs from ${golden}`);
    }
  }
});

const kOptionSets = [
  [],
  ['--columns', '32', '--word-wrap', '--bold-keywords'],
  ['--numbers', '--differing-numbers', '--variables', '--colour-codes', '--split-statements'],
  ['--black-and-white', '--128k', 'on', '--font-size', 'large', '--udg-shapes', '--columns', '0'],
];

test('generated files list as listorama-cli lists them', () => {
  let compared = 0;
  for (const [name, bytes] of Object.entries(generatedFiles())) {
    const file = path.join(work, name);
    writeFileSync(file, bytes);
    const opened = engine.open(name, bytes);
    assert.ok(opened.ok, `${name}: ${opened.message}`);
    const catalogue = runCli(['--list', '--format', 'json', name]);
    const native = JSON.parse(catalogue.out.toString('utf8'));
    assert.deepEqual(opened.catalogue, native, `${name}: the catalogue differs`);
    const count = opened.catalogue[0].programs.length;
    assert.ok(count >= 1, `${name} holds programs`);
    for (let program = 1; program <= count; program++) {
      for (const options of kOptionSets) {
        for (const format of ['rtf', 'text', 'html', 'bas']) {
          const words = [...options, '--format', format, '--program', String(program)];
          const expected = runCli([...words, name]);
          assert.ok(expected.status === 0 || expected.status === 3, `${cli} ${words.join(' ')} ${name}: ${expected.err}`);
          const listed = engine.render(words);
          assert.ok(listed.ok, `${words.join(' ')} ${name}: ${listed.message}`);
          assert.ok(listed.bytes.equals(expected.out), `${words.join(' ')} ${name}: differs from ${cli}`);
          compared++;
        }
      }
    }
  }
  console.log(`# ${compared} listings compared with ${path.basename(cli)}`);
});

test('a file it cannot read says so as the CLI does', () => {
  const cases = {
    'empty.tap': new Uint8Array(0),
    'nothing.tap': Uint8Array.from([2, 0, 0xff, 0xff]),
    'game.7z': Uint8Array.from([0x37, 0x7a, 0xbc, 0xaf, 0x27, 0x1c]),
    'broken.zip': Uint8Array.from([0x50, 0x4b, 3, 4, 1, 2, 3]),
  };
  for (const [name, bytes] of Object.entries(cases)) {
    const file = path.join(work, name);
    writeFileSync(file, bytes);
    const opened = engine.open(name, bytes);
    assert.equal(opened.ok, false, `${name} opens`);
    const native = runCli([name]);
    assert.equal(native.status, 1, `${name}: ${native.err}`);
    const message = native.err.replace(/^listorama-cli: /, '').trim();
    if (name === 'game.7z' || name === 'broken.zip') {
      // Not read by the same library: the same start, the page's own reason.
      assert.match(opened.message, new RegExp(`^cannot read ${name.replace('.', '\\.')}: `));
      if (name === 'game.7z') assert.match(opened.message, /not in the web version/);
    } else {
      assert.equal(opened.message, message);
    }
  }
});

// The catalogue (programs and problems) or the message of a file that cannot be read.
function nativeCatalogue(name, bytes) {
  writeFileSync(path.join(work, name), bytes);
  return JSON.parse(runCli(['--list', '--format', 'json', name]).out.toString('utf8'));
}
function pageCatalogue(name, bytes) {
  const opened = engine.open(name, bytes);
  return opened.ok ? opened.catalogue : [{ file: name, error: opened.message }];
}

test('odd and damaged tars inside .gz read as libarchive reads them', () => {
  const tape = tapeOf([{ name: 'one', autostart: 10, ...basicProgram(17, 30) }]);
  const tar = tarOf([{ name: 'a.tap', data: tape }, { name: 'b.tap', data: tape }]);
  const second = 512 + Math.ceil(tape.length / 512) * 512; // b.tap's header
  const badHeader = tar.slice();
  badHeader[second + 3] ^= 1;
  const badFirst = tar.slice();
  badFirst[3] ^= 1;
  const cases = {
    'whole.tar.gz': gzipSync(tar),
    'no-end-blocks.tar.gz': gzipSync(tar.subarray(0, tar.length - 1024)),
    'cut-in-data.tar.gz': gzipSync(tar.subarray(0, second + 512 + 1000)),
    'cut-in-padding.tar.gz': gzipSync(tar.subarray(0, second + 512 + tape.length)),
    'cut-in-header.tar.gz': gzipSync(tar.subarray(0, second + 100)),
    'bad-header.tar.gz': gzipSync(badHeader),
    'bad-first-header.tar.gz': gzipSync(badFirst),
    'cut-gzip.tar.gz': gzipSync(tar).subarray(0, 900),
    'not-gzip.tar.gz': tar,
    'empty.tar.gz': gzipSync(new Uint8Array(0)),
    'zeros.tar.gz': gzipSync(new Uint8Array(10240)),
    'text.tar.gz': gzipSync(new TextEncoder().encode('not a tar\n'.repeat(100))),
    'links.tar.gz': gzipSync(tarOf([{ name: 'hard.tap', type: '1', linkname: 'a.tap' },
      { name: 'soft.tap', type: '2', linkname: 'a.tap' }, { name: 'a.tap', data: tape }])),
    'folder-ending.tar.gz': gzipSync(tarOf([{ name: 'old.tap/', data: new Uint8Array(0) },
      { name: 'a.tap', data: tape }])),
  };
  for (const [name, bytes] of Object.entries(cases))
    assert.deepEqual(pageCatalogue(name, bytes), nativeCatalogue(name, bytes), name);
});

test('damaged and cut Z-RLE recordings read as far as zlib reads them', () => {
  const tape = tapeOf([1, 2].map((n) => ({ name: `rec ${n}`, autostart: 10, ...basicProgram(n * 31, 25) })));
  let cases = 0;
  // Level 0 stores the pulses in stored blocks; the others use Huffman codes.
  for (const level of [0, 1, 9]) {
    const whole = cswOf(tape, { level });
    const next = random(level + 7);
    const at = () => 0x34 + Math.floor(next() * (whole.length - 0x34));
    const variants = { whole, 'bad-check': whole.slice(), 'bad-header': whole.slice() };
    variants['bad-check'][whole.length - 1] ^= 1;
    variants['bad-header'][0x34] ^= 0x10;
    for (let i = 0; i < 8; i++) {
      variants[`cut-${i}`] = whole.subarray(0, at());
      const flipped = whole.slice();
      flipped[at()] ^= 1 << Math.floor(next() * 8);
      variants[`flipped-${i}`] = flipped;
    }
    for (const [variant, bytes] of Object.entries(variants)) {
      const name = `z${level}-${variant}.csw`;
      assert.deepEqual(pageCatalogue(name, bytes), nativeCatalogue(name, bytes), name);
      cases++;
    }
  }
  console.log(`# ${cases} Z-RLE recordings compared with ${path.basename(cli)}`);
});

test('a program number past the file says how many it holds', () => {
  const { 'generated.tap': tape } = generatedFiles();
  assert.ok(engine.open('generated.tap', tape).ok);
  const listed = engine.render(['--program', '9']);
  assert.deepEqual(listed, { ok: false, message: 'no program 9 in generated.tap: it holds 3 programs' });
  assert.equal(engine.render(['--format', 'pdf']).message, 'pdf is not in the web version');
  assert.match(engine.render(['--columns', 'x']).message, /columns/);
});

test('damage is noted beside the listing', () => {
  const { 'damaged.tap': tape } = generatedFiles();
  assert.ok(engine.open('damaged.tap', tape).ok);
  const listed = engine.render(['--format', 'text']);
  assert.ok(listed.ok);
  assert.match(listed.notes, /^damaged\.tap › block 1: damaged \(.*\), listed as far as it goes$/m);
});
