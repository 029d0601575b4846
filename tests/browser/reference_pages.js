// Opens generated function-reference pages in headless Chromium and checks what a reader sees:
// a page that renders, tabs that switch through their links, and a printout (A4 and Letter) that
// holds every layer. Talks to the browser over the DevTools protocol on a pipe (no network, no
// npm packages). Screenshots and PDFs go to the output folder for a person to look at.
//
//   node reference_pages.js CHROMIUM OUTPUT_DIR PAGE.html...
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [chromium, outDir, ...pages] = process.argv.slice(2);
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// One browser, driven over --remote-debugging-pipe: requests on fd 3, answers on fd 4, each
// message JSON ended by a NUL byte.
class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'trovia-chromium-'));
    this.proc = spawn(chromium, ['--headless=new', '--no-sandbox', '--disable-gpu',
                                 '--remote-debugging-pipe', '--no-first-run',
                                 '--no-default-browser-check', '--hide-scrollbars',
                                 `--user-data-dir=${this.profile}`, 'about:blank'],
                      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.proc.stdio[2].on('data', (d) => { this.stderr += d; });
    this.nextId = 1;
    this.pending = new Map();
    let buffer = Buffer.alloc(0);
    this.proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        const waiter = message.id && this.pending.get(message.id);
        if (!waiter) continue;
        this.pending.delete(message.id);
        if (message.error) waiter.reject(new Error(JSON.stringify(message.error)));
        else waiter.resolve(message.result);
      }
    });
    this.proc.on('exit', (code) => {
      for (const waiter of this.pending.values()) {
        waiter.reject(new Error(`browser ended (${code}): ${this.stderr.slice(-500)}`));
      }
      this.pending.clear();
    });
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.proc.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  async open(url) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const tab = new Tab(this, sessionId);
    await tab.send('Emulation.setDeviceMetricsOverride',
                   { width: 1280, height: 900, deviceScaleFactor: 1, mobile: false });
    await tab.send('Page.navigate', { url });
    for (let i = 0; i < 100; i++) {
      if (await tab.eval('document.readyState') === 'complete') return tab;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`${url} did not load`);
  }

  async close() {
    const exited = this.proc.exitCode !== null ? Promise.resolve()
                                                : new Promise((r) => this.proc.once('exit', r));
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 2000))]);
    } catch (e) { /* already gone */ }
    await Promise.race([exited, new Promise((r) => setTimeout(r, 3000))]);
    this.proc.kill('SIGKILL');
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
    } catch (e) { /* a temporary profile left behind is harmless */ }
  }
}

class Tab {
  constructor(browser, sessionId) { this.browser = browser; this.sessionId = sessionId; }
  send(method, params) { return this.browser.send(method, params, this.sessionId); }
  async eval(expression) {
    const { result, exceptionDetails } =
        await this.send('Runtime.evaluate', { expression, returnByValue: true });
    if (exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(exceptionDetails)}`);
    return result.value;
  }
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    return fs.statSync(file).size;
  }
  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }
  }
  async pdf(file, width, height) {
    const { data } = await this.send('Page.printToPDF', {
      paperWidth: width, paperHeight: height, preferCSSPageSize: false,
      marginTop: 0, marginBottom: 0, marginLeft: 0, marginRight: 0 });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
}

async function checkPage(browser, page) {
  const name = path.basename(page, '.html');
  const tab = await browser.open('file://' + path.resolve(page));

  // A real render: tables laid out with height, and a screenshot with something on it.
  const layout = await tab.eval(`({
    tables: document.querySelectorAll('table').length,
    height: document.querySelector('main').getBoundingClientRect().height,
    blocks: document.querySelectorAll('.tabs').length })`);
  check(layout.tables > 0 && layout.height > 100,
        `${name}: ${layout.tables} tables rendered, ${Math.round(layout.height)} px high`);
  const shot = path.join(outDir, `${name}.png`);
  const size = await tab.screenshot(shot);
  check(size > 10000, `${name}: screenshot ${shot} (${size} bytes)`);

  // The second tab of the first tab block, clicked with the mouse through its link.
  if (layout.blocks > 0) {
    const link = await tab.eval(`(() => {
      const a = document.querySelector('.tabs a[href="#tab2"]');
      a.scrollIntoView({ block: 'center' });
      const r = a.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, text: a.textContent };
    })()`);
    await tab.click(link.x, link.y);
    const state = await tab.eval(`(() => {
      const block = document.querySelector('.tabs');
      const panes = [...block.querySelectorAll('.tab-content > .tab-pane')];
      const shown = panes.filter((p) => getComputedStyle(p).display !== 'none' && p.offsetHeight > 0);
      return { shown: shown.map((p) => p.id),
               heading: shown.length ? shown[0].querySelector('th').textContent : '',
               active: block.querySelector('.nav-tabs li.active').textContent };
    })()`);
    check(state.shown.length === 1 && state.shown[0] === 'tab2' && state.heading === 'Layer 2' &&
          state.active === link.text,
          `${name}: clicking "${link.text}" shows only its layer's table ` +
          `(shown: ${state.shown.join(',')}, heading "${state.heading}")`);
    const after = path.join(outDir, `${name}-tab2.png`);
    check(await tab.screenshot(after) > 10000, `${name}: screenshot ${after}`);
  }

  // Print: every pane shown, no navigation, and every layer in the PDF on A4 and on Letter.
  await tab.send('Emulation.setEmulatedMedia', { media: 'print' });
  const print = await tab.eval(`({
    panes: document.querySelectorAll('.tab-pane').length,
    shown: [...document.querySelectorAll('.tab-pane')]
        .filter((p) => getComputedStyle(p).display !== 'none').length,
    nav: [...document.querySelectorAll('.nav-tabs, .no-print')]
        .filter((e) => getComputedStyle(e).display !== 'none').length })`);
  check(print.shown === print.panes && print.nav === 0,
        `${name}: print shows ${print.shown} of ${print.panes} panes, ${print.nav} navigation parts`);
  await tab.send('Emulation.setEmulatedMedia', { media: '' });
  const layers = await tab.eval(`[...new Set([...document.querySelectorAll('.print')]
      .map((e) => e.textContent))]`);
  for (const [paper, width, height] of [['a4', 8.27, 11.69], ['letter', 8.5, 11]]) {
    const pdf = path.join(outDir, `${name}-${paper}.pdf`);
    await tab.pdf(pdf, width, height);
    const text = execFileSync('pdftotext', ['-layout', pdf, '-']).toString();
    const missing = layers.filter((layer) => !text.includes(layer));
    check(layers.length > 0 && missing.length === 0 && !text.includes('pick a layer'),
          `${name}: ${pdf} holds ${layers.join(', ')}` +
          (missing.length ? `; missing ${missing.join(', ')}` : ''));
  }
}

(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  const browser = new Browser();
  const watchdog = setTimeout(() => {
    console.log('FAIL the browser did not finish within 60 s');
    browser.proc.kill();
    process.exit(1);
  }, 60000);
  try {
    for (const page of pages) await checkPage(browser, page);
  } catch (e) {
    check(false, e.stack || String(e));
  } finally {
    await browser.close();
    clearTimeout(watchdog);
  }
  console.log(failures ? `${failures} checks failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
})();
