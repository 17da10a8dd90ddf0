// The page in Debian's Chromium, headless, driven by playwright-core: served on 127.0.0.1,
// a tape put into the file input, its listing's text compared with listorama-cli --format
// text, two options changed, the RTF download compared with the CLI's bytes, the largest
// 48K program listed and re-listed, a file it cannot read, and a screenshot to look at.
// Prints the time from a file to its first listing and from a change of options to the
// listing shown again, and judges neither: a loaded machine is slower.
//
//   node web/tests/browser-test.mjs PAGE-FOLDER LISTORAMA-CLI SCREENSHOT.png
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { chromium } from 'playwright-core';

import { generatedFiles, largestSna } from './fixtures.mjs';

const [folder, cli, screenshot] = process.argv.slice(2);
if (!folder || !cli || !screenshot) {
  console.error('usage: browser-test.mjs PAGE-FOLDER LISTORAMA-CLI SCREENSHOT.png');
  process.exit(2);
}
// However it goes, the test ends: a hung browser is a failure, not a stuck CI.
const deadline = setTimeout(() => { console.error('browser test: timed out'); process.exit(1); }, 120000);

const work = mkdtempSync(path.join(os.tmpdir(), 'listorama-browser-'));
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.ttf': 'font/ttf' };
const server = http.createServer((request, response) => {
  const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
  try {
    const body = readFileSync(path.join(folder, name));
    response.writeHead(200, { 'content-type': kTypes[path.extname(name)] || 'application/octet-stream' });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

function runCli(args) {
  const run = spawnSync(path.resolve(cli), args, { cwd: work, maxBuffer: 1 << 28 });
  return { status: run.status, out: run.stdout, err: run.stderr.toString('utf8') };
}

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox'); // Chromium refuses its sandbox to root
const context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
  executablePath, headless: true, args, acceptDownloads: true, viewport: { width: 1280, height: 900 },
});
let failed = false;
try {
  const page = context.pages()[0] || await context.newPage();
  const elsewhere = [];
  page.on('request', (r) => {
    if (!/^(data|blob|about):/.test(r.url()) && !r.url().startsWith(origin)) elsewhere.push(r.url());
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(origin + '/');
  await page.waitForSelector('body[data-ready="true"]');

  const tape = path.join(work, 'generated.tap');
  writeFileSync(tape, generatedFiles()['generated.tap']);
  await page.setInputFiles('#file', tape);
  await page.waitForSelector('body[data-listed="1"]');
  const firstListing = await page.getAttribute('body', 'data-first-listing-ms');
  console.log(`# first listing shown ${firstListing} ms after the file was given`);

  assert.equal(await page.locator('#programs tbody tr').count(), 3, 'the tape\'s three programs listed');

  // The listing shown is the CLI's HTML listing: the same text in the same browser. Its
  // characters are the listing font's; Copy as text gives them as --format text does.
  const frame = page.frameLocator('#listing');
  const shown = await frame.locator('pre').innerText();
  const html = runCli(['--format', 'html', '--program', '1', 'generated.tap']);
  assert.equal(html.status, 0, html.err);
  const reference = await context.newPage();
  await reference.setContent(html.out.toString('utf8'));
  assert.equal(shown, await reference.locator('pre').innerText(), 'the listing shown differs from the CLI\'s HTML');
  await reference.close();
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  await page.click('#copy');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Copied'));
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const text = runCli(['--format', 'text', '--program', '1', 'generated.tap']);
  assert.equal(text.status, 0, text.err);
  assert.equal(copied, text.out.toString('utf8'), 'Copy as text differs from listorama-cli --format text');

  // Two options: each re-lists at once.
  await page.check('#boldKeywords');
  await page.waitForSelector('body[data-listed="2"]');
  await page.fill('#columns', '32');
  await page.waitForSelector('body[data-listed="3"]');
  console.log(`# a change of options listed again in ${await page.getAttribute('body', 'data-listed-ms')} ms`);
  assert.ok(await frame.locator('pre .b').count() > 0, 'keywords are bold');

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('button[data-format="rtf"]')]);
  const saved = readFileSync(await download.path());
  const rtf = runCli(['--columns', '32', '--bold-keywords', '--format', 'rtf', '--program', '1', 'generated.tap']);
  assert.equal(rtf.status, 0, rtf.err);
  assert.ok(saved.equals(rtf.out), 'the RTF download differs from listorama-cli\'s');
  assert.equal(download.suggestedFilename(), 'prog 1.rtf');

  // The second program by the keyboard, then a look at the page.
  await page.focus('#programs tbody tr[aria-selected="true"]');
  await page.keyboard.press('ArrowDown');
  await page.waitForSelector('body[data-listed="4"]');
  assert.equal(await page.getAttribute('#programs tbody tr:nth-child(2)', 'aria-selected'), 'true');
  await page.screenshot({ path: screenshot, fullPage: true });

  // The largest 48K program (bench/write_largest_sna's): timed, and compared with the CLI's.
  const largest = path.join(work, 'largest.sna');
  writeFileSync(largest, largestSna());
  let listed = Number(await page.getAttribute('body', 'data-listed'));
  await page.setInputFiles('#file', largest);
  await page.waitForSelector(`body[data-listed="${++listed}"]`);
  console.log('# largest 48K program: first listing shown ' +
    `${await page.getAttribute('body', 'data-first-listing-ms')} ms after the file was given`);
  // Each option on and off again, so that the listing compared below has the options the
  // page had before.
  const inDom = [], laidOut = [];
  for (const option of ['#numbers', '#numbers', '#variables', '#variables', '#splitStatements', '#splitStatements']) {
    await page.click(option);
    await page.waitForSelector(`body[data-listed="${++listed}"]`);
    inDom.push(Number(await page.getAttribute('body', 'data-in-dom-ms')));
    laidOut.push(Number(await page.getAttribute('body', 'data-listed-ms')));
  }
  const median = (times) => times.sort((a, b) => a - b)[times.length >> 1];
  console.log(`# largest 48K program: a change of options re-listed in the DOM in ${median(inDom)} ms,` +
    ` laid out in ${median(laidOut)} ms (medians of ${laidOut.length}; ${laidOut[0]} to ${laidOut.at(-1)} laid out)`);
  const bigWords = ['--columns', '32', '--bold-keywords', '--format', 'html', 'largest.sna'];
  const bigHtml = runCli(bigWords);
  assert.equal(bigHtml.status, 0, bigHtml.err);
  const bigReference = await context.newPage();
  await bigReference.setContent(bigHtml.out.toString('utf8'));
  assert.ok(await frame.locator('pre').innerText() === await bigReference.locator('pre').innerText(),
    'the largest program\'s listing shown differs from the CLI\'s HTML');
  await bigReference.close();

  // Another font size changes the listing's style: the document shown takes it.
  await page.selectOption('#fontSize', 'large');
  await page.waitForSelector(`body[data-listed="${++listed}"]`);
  const large = runCli(['--font-size', 'large', ...bigWords]);
  assert.equal(large.status, 0, large.err);
  const style = (html) => html.slice(html.indexOf('<style>'), html.indexOf('</style>'));
  const shownStyle = await frame.locator('style').first().evaluate((e) => e.outerHTML);
  assert.ok(style(shownStyle) === style(large.out.toString('utf8')),
    'the listing shown keeps the style of another font size');
  await page.selectOption('#fontSize', 'medium');
  await page.waitForSelector(`body[data-listed="${++listed}"]`);

  // A file it cannot read: the CLI's message.
  const empty = path.join(work, 'empty.tap');
  writeFileSync(empty, new Uint8Array(0));
  await page.setInputFiles('#file', empty);
  await page.waitForSelector('#error:not([hidden])');
  const native = runCli(['empty.tap']);
  assert.equal(await page.textContent('#error'), native.err.replace(/^listorama-cli: /, '').trim());

  assert.deepEqual(elsewhere, [], 'the page asked for nothing beyond its folder');
  assert.deepEqual(errors, [], 'the page threw no errors');
  console.log('ok - the page lists, re-lists, downloads and reports as listorama-cli does');
} catch (e) {
  failed = true;
  console.error('not ok -', e.message);
} finally {
  await context.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
  clearTimeout(deadline);
}
// What was printed reaches a pipe before the exit, which would drop it.
await new Promise((resolve) => process.stdout.write('', resolve));
process.exit(failed ? 1 : 0);
