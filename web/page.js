'use strict';
// The page: a file in, its programs listed, one shown as the HTML renderer draws it, and
// taken away in any text format. The engine (listorama.js, web/Entry.cpp) is given the same
// words as listorama-cli, so the page's listings are the CLI's.
(function () {
  const $ = (id) => document.getElementById(id);
  const kStore = 'listorama.options';
  const kOptions = ['columns', 'wordWrap', 'boldKeywords', 'numbers', 'differingNumbers', 'variables',
    'colourCodes', 'blackAndWhite', 'splitStatements', 'udgShapes', 'keywords128', 'dialect',
    'fontSize'];
  const kFlags = { wordWrap: '--word-wrap', boldKeywords: '--bold-keywords', numbers: '--numbers',
    differingNumbers: '--differing-numbers', variables: '--variables', colourCodes: '--colour-codes',
    blackAndWhite: '--black-and-white', splitStatements: '--split-statements', udgShapes: '--udg-shapes' };
  const kEndings = { rtf: 'rtf', text: 'txt', html: 'html', bas: 'bas' };
  const kTypes = { rtf: 'application/rtf', text: 'text/plain;charset=utf-8', html: 'text/html;charset=utf-8',
    bas: 'text/plain;charset=utf-8' };

  let engine = null;
  let file = null; // {name, programs}
  let chosen = 0;
  let openedAt = 0; // when the file came, until its first listing is shown
  let openings = 0;

  function say(text) { $('status').textContent = text; }
  function fail(text) {
    $('error').hidden = !text;
    $('error').textContent = text || '';
  }

  // The engine's calls, with its answer buffer read as bytes.
  function makeEngine(m) {
    const answer = () => m.HEAPU8.slice(m._listorama_result(), m._listorama_result() + m._listorama_result_size());
    const withString = (text, f) => {
      const size = m.lengthBytesUTF8(text) + 1;
      const p = m._malloc(size);
      m.stringToUTF8(text, p, size);
      try { return f(p); } finally { m._free(p); }
    };
    const utf8 = new TextDecoder();
    return {
      open(name, bytes) {
        const p = m._malloc(Math.max(bytes.length, 1));
        m.HEAPU8.set(bytes, p);
        const status = withString(name, (n) => m._listorama_open(n, p, bytes.length));
        m._free(p);
        const text = utf8.decode(answer());
        return status === 0 ? { ok: true, catalogue: JSON.parse(text) } : { ok: false, message: text };
      },
      render(words) {
        const status = withString(words.join('\n'), (w) => m._listorama_render(w));
        const bytes = answer();
        const notes = m.UTF8ToString(m._listorama_notes());
        return status === 0 ? { ok: true, bytes, notes } : { ok: false, message: utf8.decode(bytes) };
      },
    };
  }

  function optionWords() {
    const words = [];
    const columns = Math.max(0, Math.min(1024, parseInt($('columns').value, 10) || 0));
    words.push('--columns', String(columns));
    for (const [id, flag] of Object.entries(kFlags)) if ($(id).checked) words.push(flag);
    words.push('--128k', $('keywords128').value, '--dialect', $('dialect').value,
      '--font-size', $('fontSize').value);
    return words;
  }

  function saveOptions() {
    const saved = {};
    for (const id of kOptions) saved[id] = $(id).type === 'checkbox' ? $(id).checked : $(id).value;
    try { localStorage.setItem(kStore, JSON.stringify(saved)); } catch (e) { /* storage may be off */ }
  }

  function restoreOptions() {
    let saved = null;
    try { saved = JSON.parse(localStorage.getItem(kStore) || 'null'); } catch (e) { saved = null; }
    if (!saved) return;
    for (const id of kOptions) {
      if (!(id in saved)) continue;
      if ($(id).type === 'checkbox') $(id).checked = !!saved[id]; else $(id).value = saved[id];
    }
  }

  function render(format) {
    return engine.render([...optionWords(), '--format', format, '--program', String(chosen)]);
  }

  // A listing's head (its style, with both fonts inside) changes with few options: while it
  // stays the same, only the body of the document shown is replaced, so that a re-list
  // neither makes a new document nor decodes the fonts again.
  let shownHead = null;
  let loading = false;
  function place(html, done) {
    const frame = $('listing');
    const start = html.indexOf('<body>');
    const end = html.lastIndexOf('</body>');
    const head = start < 0 || end < start ? null : html.slice(0, start);
    const doc = frame.contentDocument;
    if (head !== null && head === shownHead && !loading && doc && doc.body) {
      doc.body.innerHTML = html.slice(start + '<body>'.length, end);
      const inDom = performance.now();
      void doc.body.offsetHeight; // laid out, as a loaded document is
      done(inDom);
      return;
    }
    shownHead = head;
    loading = true;
    frame.onload = () => { loading = false; done(performance.now()); };
    frame.srcdoc = html;
  }

  // What is shown: the file, the program and the options' words. A checkbox's input and
  // change events both come, and list once.
  let shownKey = '';
  function show(started = performance.now()) {
    if (!file || !chosen) return;
    const key = JSON.stringify([file.opened, chosen, optionWords()]);
    if (key === shownKey) return;
    shownKey = key;
    const listed = render('html');
    if (!listed.ok) { fail(listed.message); return; }
    fail('');
    $('notes').textContent = listed.notes.trim();
    place(new TextDecoder().decode(listed.bytes), (inDom) => {
      const now = performance.now();
      document.body.dataset.inDomMs = (inDom - started).toFixed(1);
      document.body.dataset.listedMs = (now - started).toFixed(1);
      if (openedAt) {
        document.body.dataset.firstListingMs = (now - openedAt).toFixed(1);
        openedAt = 0;
      }
      document.body.dataset.listed = String(Number(document.body.dataset.listed || 0) + 1);
    });
    const p = file.programs[chosen - 1];
    $('listing-name').textContent = '— ' + (p.name ? '"' + p.name + '"' : file.name + ' #' + chosen);
    for (const b of document.querySelectorAll('.actions button')) b.disabled = false;
  }

  function choose(number, focus) {
    chosen = number;
    const rows = document.querySelectorAll('#programs tbody tr');
    rows.forEach((row, i) => {
      row.setAttribute('aria-selected', String(i + 1 === number));
      row.tabIndex = i + 1 === number ? 0 : -1;
    });
    if (focus && rows[number - 1]) rows[number - 1].focus();
    show();
  }

  function cell(row, text, kind) {
    const td = document.createElement('td');
    td.textContent = text;
    if (kind) td.className = kind;
    row.appendChild(td);
  }

  function list(catalogue) {
    const body = document.querySelector('#programs tbody');
    body.textContent = '';
    for (const p of catalogue.programs) {
      const row = document.createElement('tr');
      row.setAttribute('aria-selected', 'false');
      cell(row, String(p.number), 'num');
      cell(row, p.source.length ? p.source.join(' › ') : '—');
      cell(row, p.name ? '"' + p.name + '"' : '—', 'name');
      cell(row, p.line === null ? '—' : String(p.line), 'num');
      cell(row, `${p.programLength} + ${p.variablesLength}`, 'num');
      cell(row, p.machine);
      cell(row, p.damaged ? p.damage : '—', p.damaged ? 'damage' : '');
      row.addEventListener('click', () => choose(p.number, false));
      body.appendChild(row);
    }
    $('programs-section').hidden = false;
  }

  // Moving through the programs: arrows, Home and End, as in a list box.
  document.querySelector('#programs tbody').addEventListener('keydown', (e) => {
    if (!file) return;
    const last = file.programs.length;
    const to = { ArrowDown: chosen + 1, ArrowUp: chosen - 1, Home: 1, End: last }[e.key];
    if (to === undefined) return;
    e.preventDefault();
    choose(Math.max(1, Math.min(last, to)), true);
  });

  async function openFile(picked) {
    if (!picked) return;
    openedAt = performance.now();
    if (!engine) { fail('The listing engine has not loaded (see above).'); return; }
    $('file-name').textContent = picked.name;
    say('Reading ' + picked.name + '…');
    let bytes;
    try { bytes = new Uint8Array(await picked.arrayBuffer()); } catch (e) {
      fail('cannot read ' + picked.name + ': ' + e.message);
      return;
    }
    const opened = engine.open(picked.name, bytes);
    if (!opened.ok) {
      file = null;
      chosen = 0;
      $('programs-section').hidden = true;
      $('notes').textContent = '';
      for (const b of document.querySelectorAll('.actions button')) b.disabled = true;
      say('');
      fail(opened.message);
      return;
    }
    const catalogue = opened.catalogue[0];
    file = { name: picked.name, programs: catalogue.programs, opened: ++openings };
    const count = catalogue.programs.length;
    say(`${picked.name}: ${count} ${count === 1 ? 'program' : 'programs'}` +
      (catalogue.problems.length ? '; ' + catalogue.problems.join('; ') : ''));
    list(catalogue);
    choose(1, false);
  }

  // A name for a download: the program's own name where it has one, else the file's.
  function downloadName(format) {
    const p = file.programs[chosen - 1];
    let base = (p.name || '').trim();
    if (!base) {
      base = file.name.replace(/\.[^.]*$/, '') || 'listing';
      if (file.programs.length > 1) base += '.' + chosen;
    }
    base = base.replace(/[\u0000-\u001f\u007f\u2400-\u241f\/\\:*?"<>|]+/g, '_');
    return base + '.' + kEndings[format];
  }

  function download(format) {
    const listed = render(format);
    if (!listed.ok) { fail(listed.message); return; }
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([listed.bytes], { type: kTypes[format] }));
    a.download = downloadName(format);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    say('Saved ' + a.download);
  }

  async function copyText() {
    const listed = render('text');
    if (!listed.ok) { fail(listed.message); return; }
    const text = new TextDecoder().decode(listed.bytes);
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) {
      const area = document.createElement('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      document.execCommand('copy');
      area.remove();
    }
    say('Copied the listing as text');
  }

  for (const b of document.querySelectorAll('.actions button[data-format]'))
    b.addEventListener('click', () => download(b.dataset.format));
  $('copy').addEventListener('click', copyText);
  $('file').addEventListener('change', (e) => openFile(e.target.files[0]));
  // A re-list is timed from the option's change.
  const relist = (e) => { const at = e.timeStamp || performance.now(); saveOptions(); show(at); };
  $('options').addEventListener('input', relist);
  $('options').addEventListener('change', relist);

  // Dropping anywhere on the page.
  let depth = 0;
  document.addEventListener('dragenter', (e) => { e.preventDefault(); depth++; document.body.classList.add('dragging'); });
  document.addEventListener('dragleave', () => { if (--depth <= 0) { depth = 0; document.body.classList.remove('dragging'); } });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    depth = 0;
    document.body.classList.remove('dragging');
    if (e.dataTransfer && e.dataTransfer.files.length) openFile(e.dataTransfer.files[0]);
  });

  restoreOptions();
  say('Loading the listing engine…');
  createListorama().then((m) => {
    engine = makeEngine(m);
    document.body.dataset.ready = 'true';
    say('Ready: drop a file or choose one.');
  }, (e) => {
    fail('The listing engine could not be loaded' +
      (location.protocol === 'file:' ? ' from a file:// page in this browser; serve the folder instead' : '') +
      ': ' + e);
  });
})();
