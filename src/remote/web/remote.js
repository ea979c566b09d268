// The phone remote: one device's channel faders, mutes, meters, presets and equaliser bands over
// the local API. State arrives on the WebSocket; the DOM follows it once per animation frame.
'use strict';

(function () {
  const kFaderOff = -720;            // tenths of a dB; the bottom position means "Off"
  const kFaderMax = 120;
  const kSendIntervalMs = 50;        // at most one "set" per fader in this time; a trailing send carries the last
  const kRequestTimeoutMs = 6000;    // the server gives up on an echo after 3 s
  const kSilenceMs = 12000;          // the server beats every 5 s; this long without a word is a dead link
  const kBackoffMs = [500, 1000, 2000, 4000, 8000, 15000];
  const kMeterFloorDb = -60;
  const kMetersHz = 10;
  const kBandCount = 7;

  const el = (id) => document.getElementById(id);
  const statusLine = el('status');
  const controls = el('controls');

  const token = tokenFromFragment();

  // What the device has, key (wire form) to value text, as last heard.
  const values = new Map();
  // Keys whose elements wait for the next frame, and the last meter readings not yet shown.
  const dirty = new Set();
  let meterReading = null;
  let frameRequested = false;

  let device = null;
  let channelSignature = '';
  const channels = new Map();        // "input<1>" -> row of elements and fader state
  let eqChannel = '';

  let socket = null;
  let socketOpen = false;
  let everOpened = false;
  let retryCount = 0;
  let retryTimer = 0;
  let silenceTimer = 0;
  let nextRequestId = 1;
  const requests = new Map();        // id -> { key, timer }
  // Keys heard on the socket since the running snapshot was asked for: the snapshot may be older.
  let snapshotGuard = null;
  let snapshotSerial = 0;

  // ---- values and their texts -------------------------------------------------------------

  function tokenFromFragment() {
    const m = /(?:^#|&)token=([^&]*)/.exec(location.hash);
    return m ? decodeURIComponent(m[1]) : '';
  }

  // "-12.0dB" -> -120, "Off" -> -720; null when the text is no level.
  function parseLevel(text) {
    if (typeof text !== 'string') return null;
    if (/^\s*off\s*$/i.test(text)) return kFaderOff;
    const m = /^\s*([-+]?\d+(?:\.\d+)?)\s*dB\s*$/i.exec(text);
    if (!m) return null;
    return Math.max(kFaderOff, Math.min(kFaderMax, Math.round(Number(m[1]) * 10)));
  }

  function levelShown(tenths) {
    return tenths <= kFaderOff ? 'Off' : (tenths / 10).toFixed(1) + ' dB';
  }

  function levelValue(tenths) {
    return tenths <= kFaderOff ? 'Off' : (tenths / 10).toFixed(1) + 'dB';
  }

  // "PARAMETRIC,100.0Hz,4.09,0.0dB" or "NOTCH,1000.0Hz,2.00,NA" or "PINK,20.0Hz".
  function parseBand(text) {
    if (typeof text !== 'string' || text === '') return null;
    const f = text.split(',');
    const band = { type: f[0], freq: null, q: null, gain: null };
    const freq = /^\s*([\d.]+)\s*(k?)Hz\s*$/i.exec(f[1] || '');
    if (freq) band.freq = Number(freq[1]) * (freq[2] ? 1000 : 1);
    if (f.length >= 4) {
      if (f[2] !== 'NA') band.q = Number(f[2]);
      const gain = /^\s*([-+]?[\d.]+)\s*dB\s*$/i.exec(f[3]);
      if (gain) band.gain = Number(gain[1]);
    }
    return band;
  }

  function bandText(band) {
    let text = band.type + ',' + band.freq.toFixed(1) + 'Hz';
    if (band.q === null && band.gain === null) return text;
    text += ',' + (band.q === null ? 'NA' : band.q.toFixed(2));
    text += ',' + (band.gain === null ? 'NA' : band.gain.toFixed(1) + 'dB');
    return text;
  }

  function sideWord(channelKey) {
    return channelKey.startsWith('input') ? 'Input' : 'Output';
  }

  function channelTitle(ch) {
    return sideWord(ch.key) + ' ' + ch.label;
  }

  // ---- the link to the server -------------------------------------------------------------

  function apiHeaders() {
    return token ? { Authorization: 'Bearer ' + token } : {};
  }

  // Beside the page, wherever it is served from; the token rides in the query (a browser's
  // WebSocket cannot carry an Authorization header).
  function socketUrl() {
    const url = new URL('api/v1/ws', location.href);
    url.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
    url.hash = '';
    url.search = token ? '?token=' + encodeURIComponent(token) : '';
    return url.href;
  }

  function connect() {
    clearTimeout(retryTimer);
    retryTimer = 0;
    if (socket) return;
    let ws;
    try {
      ws = new WebSocket(socketUrl());
    } catch (e) {
      scheduleReconnect();
      return;
    }
    socket = ws;
    let opened = false;
    ws.onopen = () => {
      opened = true;
      everOpened = true;
      socketOpen = true;
      heard();
      ws.send(JSON.stringify({ subscribe: { changes: [''], meters_hz: kMetersHz } }));
    };
    ws.onmessage = (event) => {
      heard();
      let message;
      try {
        message = JSON.parse(event.data);
      } catch (e) {
        return;
      }
      received(message);
    };
    ws.onclose = () => {
      if (socket !== ws) return;
      socket = null;
      socketOpen = false;
      clearTimeout(silenceTimer);
      dropRequests();
      if (!opened) checkRefusal();
      scheduleReconnect();
    };
  }

  function heard() {
    clearTimeout(silenceTimer);
    silenceTimer = setTimeout(() => {
      if (socket) socket.close();
    }, kSilenceMs);
  }

  function scheduleReconnect() {
    const delay = kBackoffMs[Math.min(retryCount, kBackoffMs.length - 1)];
    retryCount += 1;
    retryTimer = setTimeout(connect, delay);
    if (statusLine.dataset.state !== 'denied') {
      const seconds = Math.max(1, Math.round(delay / 1000));
      setStatus(everOpened ? 'lost' : 'connecting',
        (everOpened ? 'Connection lost. ' : 'Cannot reach the server. ') + 'Trying again in ' + seconds + ' s…');
    }
    updateEnabled();
  }

  // A socket that never opened: ask over HTTP why, so that a wrong token says so.
  function checkRefusal() {
    fetch('api/v1/device', { headers: apiHeaders(), cache: 'no-store' }).then((r) => {
      if (r.status === 401)
        setStatus('denied', 'Not allowed: open the remote with the address (and its token) that the console shows.');
    }).catch(() => {});
  }

  function send(message, key) {
    if (!socket || !socketOpen) return 0;
    const id = nextRequestId++;
    message.id = id;
    socket.send(JSON.stringify(message));
    const request = { key: key || '', timer: setTimeout(() => finishRequest(id), kRequestTimeoutMs) };
    requests.set(id, request);
    const ch = key ? channelOfVolume(key) : null;
    if (ch) ch.fader.inFlight += 1;
    return id;
  }

  function finishRequest(id) {
    const request = requests.get(id);
    if (!request) return null;
    requests.delete(id);
    clearTimeout(request.timer);
    const ch = request.key ? channelOfVolume(request.key) : null;
    if (ch) ch.fader.inFlight -= 1;
    // Whatever the answer, the element shows the device's value again (a refused edit goes back).
    if (request.key) markDirty(request.key);
    return request;
  }

  function dropRequests() {
    for (const id of Array.from(requests.keys())) finishRequest(id);
  }

  function received(m) {
    if (m.change) {
      const { key, value } = m.change;
      if (typeof key !== 'string') return;
      values.set(key, value);
      if (snapshotGuard) snapshotGuard.add(key);
      markDirty(key);
    } else if (m.meters) {
      meterReading = m.meters;
      requestFrame();
    } else if (m.device) {
      applyDevice(m.device);
    } else if (m.subscribed) {
      retryCount = 0;
      readSnapshot();
    } else if (m.result) {
      finishRequest(m.result.id);
      // A recalled preset changes everything at once: read it afresh.
      if (m.result.recalled !== undefined) readSnapshot();
    } else if (m.error) {
      finishRequest(m.error.id);
      showProblem(m.error.message || 'The server refused the request.');
    } else if (m.heartbeat) {
      if (device && device.linked !== m.heartbeat.linked) {
        device.linked = !!m.heartbeat.linked;
        showLinkState();
        if (device.linked) readSnapshot();
      }
    }
  }

  // The parameters as they stand. Opened after subscribing, so no change falls between the two;
  // a change heard while the answer travels is newer than the answer and wins.
  function readSnapshot() {
    const serial = ++snapshotSerial;
    snapshotGuard = new Set();
    fetch('api/v1/parameters', { headers: apiHeaders(), cache: 'no-store' })
      .then((r) => (r.ok ? r.json() : Promise.reject(new Error('HTTP ' + r.status))))
      .then((body) => {
        if (serial !== snapshotSerial) return;
        const guard = snapshotGuard;
        snapshotGuard = null;
        const parameters = (body && body.parameters) || {};
        for (const key of Object.keys(parameters)) {
          if (guard.has(key)) continue;
          values.set(key, parameters[key].value);
          markDirty(key);
        }
      })
      .catch(() => {
        if (serial === snapshotSerial) snapshotGuard = null;
      });
  }

  // ---- device, status, presets ------------------------------------------------------------

  function setStatus(state, text) {
    statusLine.dataset.state = state;
    if (statusLine.textContent !== text) statusLine.textContent = text;
  }

  let problemTimer = 0;
  function showProblem(text) {
    const problem = el('problem');
    problem.textContent = text;
    problem.hidden = false;
    clearTimeout(problemTimer);
    problemTimer = setTimeout(() => {
      problem.hidden = true;
      problem.textContent = '';
    }, 8000);
  }

  function showLinkState() {
    if (!socketOpen) return;
    if (device && device.linked) setStatus('linked', 'Linked to ' + (device.name || 'the device'));
    else setStatus('unlinked', 'Connected; the device is not linked');
    updateEnabled();
  }

  function updateEnabled() {
    controls.disabled = !(socketOpen && device && device.linked);
  }

  function applyDevice(d) {
    const before = device;
    device = d;
    el('device-name').textContent = d.name || 'ZAX Remote';
    document.title = (d.name ? d.name + ' – ' : '') + 'ZAX Remote';
    buildChannels(d.channels || { inputs: [], outputs: [] });
    buildPresets(d);
    showLinkState();
    const presetMoved = before && before.preset && d.preset && before.preset.number !== d.preset.number;
    if ((before && !before.linked && d.linked) || presetMoved) readSnapshot();
  }

  function buildPresets(d) {
    const box = el('presets');
    const list = Array.isArray(d.presets) ? d.presets : [];
    const current = d.preset && d.preset.number;
    if (box.children.length !== list.length) {
      box.textContent = '';
      for (const p of list) {
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'preset';
        b.dataset.number = p.number;
        b.addEventListener('click', () => send({ recall: Number(b.dataset.number) }));
        box.appendChild(b);
      }
    }
    list.forEach((p, i) => {
      const b = box.children[i];
      const name = p.available ? (p.name || '') : '(empty)';
      const text = name ? p.number + ' ' + name : String(p.number);
      if (b.textContent !== text) b.textContent = text;
      // The visible text within the name, so that a voice command saying what is shown finds it.
      b.setAttribute('aria-label', 'Preset ' + text);
      b.disabled = !p.available;
      if (p.number === current) b.setAttribute('aria-current', 'true');
      else b.removeAttribute('aria-current');
    });
    const note = el('preset-current');
    if (d.preset && d.preset.number) {
      note.textContent = 'Current preset: ' + d.preset.number + ' ' + (d.preset.name || '') +
        (d.preset.changed ? ' (changed)' : '');
    } else {
      note.textContent = 'Current preset: none';
    }
  }

  // ---- channels ---------------------------------------------------------------------------

  function channelOfVolume(key) {
    const m = /^((?:input|output)<\d+>)\.volume$/.exec(key);
    return m ? channels.get(m[1]) || null : null;
  }

  function buildChannels(c) {
    const all = [...(c.inputs || []), ...(c.outputs || [])];
    const signature = all.map((ch) => ch.key + '/' + ch.label).join(',');
    if (signature !== channelSignature) {
      channelSignature = signature;
      channels.clear();
      el('inputs').textContent = '';
      el('outputs').textContent = '';
      (c.inputs || []).forEach((ch, i) => el('inputs').appendChild(channelRow(ch, i)));
      (c.outputs || []).forEach((ch, i) => el('outputs').appendChild(channelRow(ch, i)));
      buildEqChoice(all);
      for (const ch of all) {
        markDirty(ch.key + '.volume');
        markDirty(ch.key + '.mute');
      }
    }
    for (const ch of all) {
      const row = channels.get(ch.key);
      if (row && ch.name !== undefined) values.set(ch.key + '.name', ch.name);
      if (row) markDirty(ch.key + '.name');
    }
  }

  function channelRow(ch, index) {
    const title = channelTitle(ch);
    const id = ch.key.replace(/[<>]/g, '-');
    const li = document.createElement('li');
    li.className = 'channel';

    const head = document.createElement('div');
    head.className = 'channel-head';
    const label = document.createElement('label');
    label.htmlFor = id + 'fader';
    const tag = document.createElement('span');
    tag.className = 'tag';
    tag.textContent = ch.label;
    const name = document.createElement('span');
    name.className = 'name';
    label.append(tag, name);
    const db = document.createElement('output');
    db.className = 'db';
    db.htmlFor = id + 'fader';
    head.append(label, db);

    const row = document.createElement('div');
    row.className = 'channel-controls';
    const fader = document.createElement('input');
    fader.type = 'range';
    fader.id = id + 'fader';
    fader.min = String(kFaderOff);
    fader.max = String(kFaderMax);
    fader.step = '1';
    fader.setAttribute('aria-label', title + ' fader');
    const mute = document.createElement('button');
    mute.type = 'button';
    mute.className = 'mute';
    mute.textContent = 'Mute';
    mute.setAttribute('aria-label', title + ' mute');
    mute.setAttribute('aria-pressed', 'false');
    row.append(fader, mute);

    const meter = document.createElement('div');
    meter.className = 'meter';
    meter.setAttribute('role', 'meter');
    meter.setAttribute('aria-label', title + ' level');
    meter.setAttribute('aria-valuemin', String(kMeterFloorDb));
    meter.setAttribute('aria-valuemax', '0');
    meter.setAttribute('aria-valuenow', String(kMeterFloorDb));
    meter.setAttribute('aria-valuetext', 'No signal');
    const fill = document.createElement('div');
    fill.className = 'meter-fill';
    meter.appendChild(fill);

    li.append(head, row, meter);

    // fader: the state of the gesture. dragging: a pointer holds it; inFlight: our sets not yet
    // answered; timer: the trailing send of a fast move.
    const entry = {
      key: ch.key, title, index, name, db, mute, meter, fill,
      faderKey: ch.key + '.volume',
      fader: { element: fader, dragging: false, inFlight: 0, lastSentAt: -Infinity, timer: 0 },
    };
    fader.addEventListener('input', () => faderMoved(entry));
    fader.addEventListener('pointerdown', () => { entry.fader.dragging = true; });
    mute.addEventListener('click', () => {
      const key = ch.key + '.mute';
      send({ set: { [key]: values.get(key) === 'on' ? 'off' : 'on' } }, key);
    });
    channels.set(ch.key, entry);
    return li;
  }

  // The user's own value shows at once; the device hears it at most every kSendIntervalMs, and
  // the trailing send always carries where the fader stopped. A release sends nothing of its own:
  // a fader pressed and let go without a move leaves a change made meanwhile elsewhere alone.
  function faderMoved(ch) {
    const f = ch.fader;
    const tenths = Number(f.element.value);
    showFaderText(ch, tenths);
    const wait = f.lastSentAt + kSendIntervalMs - performance.now();
    if (wait <= 0) {
      clearTimeout(f.timer);
      f.timer = 0;
      sendFader(ch);
    } else if (!f.timer) {
      f.timer = setTimeout(() => {
        f.timer = 0;
        sendFader(ch);
        markDirty(ch.faderKey); // in case the send could not go: the device's value shows again
      }, wait);
    }
  }

  function sendFader(ch) {
    const value = levelValue(Number(ch.fader.element.value));
    if (send({ set: { [ch.faderKey]: value } }, ch.faderKey)) ch.fader.lastSentAt = performance.now();
  }

  function releaseFaders() {
    for (const ch of channels.values()) {
      if (!ch.fader.dragging) continue;
      ch.fader.dragging = false;
      markDirty(ch.faderKey);
    }
  }

  function showFaderText(ch, tenths) {
    const text = levelShown(tenths);
    if (ch.db.textContent !== text) ch.db.textContent = text;
    ch.fader.element.setAttribute('aria-valuetext', text);
  }

  // ---- equaliser --------------------------------------------------------------------------

  function buildEqChoice(all) {
    const select = el('eq-channel');
    const keep = eqChannel;
    select.textContent = '';
    for (const ch of all) {
      const option = document.createElement('option');
      option.value = ch.key;
      option.textContent = channelTitle(ch);
      select.appendChild(option);
    }
    eqChannel = all.some((ch) => ch.key === keep) ? keep : (all[0] ? all[0].key : '');
    select.value = eqChannel;
    buildBands();
  }

  function buildBands() {
    const list = el('eq-bands');
    list.textContent = '';
    const ch = channels.get(eqChannel);
    if (!ch) return;
    for (let n = 1; n <= kBandCount; n += 1) {
      const key = eqChannel + '.peq<' + n + '>';
      const name = ch.title + ' band ' + n;
      const li = document.createElement('li');
      li.className = 'band';
      li.dataset.key = key;

      const head = document.createElement('div');
      head.className = 'band-head';
      const title = document.createElement('span');
      title.className = 'band-title';
      title.textContent = 'Band ' + n;
      const type = document.createElement('span');
      type.className = 'band-type';
      const bypass = document.createElement('button');
      bypass.type = 'button';
      bypass.className = 'bypass';
      bypass.textContent = 'Bypass';
      bypass.setAttribute('aria-label', name + ' bypass');
      bypass.setAttribute('aria-pressed', 'false');
      bypass.addEventListener('click', () => {
        const k = key + '.bypass';
        send({ set: { [k]: values.get(k) === 'on' ? 'off' : 'on' } }, k);
      });
      head.append(title, type, bypass);

      const fields = document.createElement('div');
      fields.className = 'band-fields';
      const freq = numberField(fields, 'Frequency (Hz)', name + ' frequency (Hz)', 20, 20000, 0.1, key);
      const gain = numberField(fields, 'Gain (dB)', name + ' gain (dB)', -30, 15, 0.1, key);
      const q = numberField(fields, 'Q', name + ' Q', 0.27, 100, 0.01, key);

      li.append(head, fields);
      li.parts = { type, freq, gain, q, bypass };
      list.appendChild(li);
      markDirty(key);
      markDirty(key + '.bypass');
    }
  }

  function numberField(parent, visible, accessible, min, max, step, key) {
    const label = document.createElement('label');
    label.className = 'field';
    const text = document.createElement('span');
    text.textContent = visible;
    const input = document.createElement('input');
    input.type = 'number';
    input.inputMode = 'decimal';
    input.min = String(min);
    input.max = String(max);
    input.step = String(step);
    input.setAttribute('aria-label', accessible);
    input.addEventListener('change', () => bandEdited(key));
    input.addEventListener('blur', () => markDirty(key));
    label.append(text, input);
    parent.appendChild(label);
    return input;
  }

  function bandEdited(key) {
    const band = parseBand(values.get(key));
    const li = el('eq-bands').querySelector('[data-key="' + CSS.escape(key) + '"]');
    if (!band || !li || band.freq === null) return;
    const p = li.parts;
    const read = (input, current) => {
      if (current === null || input.value === '') return current;
      const v = Number(input.value);
      return Number.isFinite(v) ? v : current;
    };
    const next = { type: band.type, freq: read(p.freq, band.freq), q: read(p.q, band.q), gain: read(p.gain, band.gain) };
    const text = bandText(next);
    if (text !== values.get(key)) send({ set: { [key]: text } }, key);
  }

  function showBand(key) {
    const li = el('eq-bands').querySelector('[data-key="' + CSS.escape(key) + '"]');
    if (!li) return;
    const p = li.parts;
    const band = parseBand(values.get(key));
    p.type.textContent = band ? band.type.replace(/_/g, ' ') : '—';
    // A field the user is typing in keeps the text until it loses the focus.
    const put = (input, v, digits) => {
      input.disabled = v === null;
      if (document.activeElement === input) return;
      input.value = v === null ? '' : v.toFixed(digits);
      input.placeholder = v === null ? 'n/a' : '';
    };
    put(p.freq, band ? band.freq : null, 1);
    put(p.gain, band ? band.gain : null, 1);
    put(p.q, band ? band.q : null, 2);
  }

  function showBypass(key) {
    const li = el('eq-bands').querySelector('[data-key="' + CSS.escape(key.slice(0, -'.bypass'.length)) + '"]');
    if (!li) return;
    li.parts.bypass.setAttribute('aria-pressed', values.get(key) === 'on' ? 'true' : 'false');
    li.classList.toggle('bypassed', values.get(key) === 'on');
  }

  // ---- the frame ----------------------------------------------------------------------------

  function markDirty(key) {
    dirty.add(key);
    requestFrame();
  }

  function requestFrame() {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(frame);
  }

  // Everything heard since the last frame, written in one go.
  function frame() {
    frameRequested = false;
    const keys = Array.from(dirty);
    dirty.clear();
    for (const key of keys) showKey(key);
    if (meterReading) {
      showMeters(meterReading);
      meterReading = null;
    }
  }

  function showKey(key) {
    const m = /^((?:input|output)<\d+>)\.(volume|mute|name|peq<\d>(?:\.bypass)?)$/.exec(key);
    if (!m) return;
    const ch = channels.get(m[1]);
    if (!ch) return;
    const field = m[2];
    const value = values.get(key);
    if (field === 'volume') {
      // Never fight the user: a held fader, one with a send still to go or one whose sets are
      // unanswered keeps the user's value; it shows the device's once it is let go and answered.
      if (ch.fader.dragging || ch.fader.timer || ch.fader.inFlight > 0) return;
      const tenths = parseLevel(value);
      if (tenths === null) return;
      if (Number(ch.fader.element.value) !== tenths) ch.fader.element.value = String(tenths);
      showFaderText(ch, tenths);
    } else if (field === 'mute') {
      const on = value === 'on';
      ch.mute.setAttribute('aria-pressed', on ? 'true' : 'false');
    } else if (field === 'name') {
      const name = typeof value === 'string' ? value : '';
      if (ch.name.textContent !== name) ch.name.textContent = name;
      const option = el('eq-channel').querySelector('option[value="' + CSS.escape(ch.key) + '"]');
      const text = ch.title + (name ? ' – ' + name : '');
      if (option && option.textContent !== text) option.textContent = text;
    } else if (m[1] === eqChannel) {
      if (field.endsWith('.bypass')) showBypass(key);
      else showBand(key);
    }
  }

  function showMeters(reading) {
    for (const ch of channels.values()) {
      const side = ch.key.startsWith('input') ? reading.inputs : reading.outputs;
      if (!Array.isArray(side) || ch.index >= side.length) continue;
      const db = side[ch.index];
      const signal = typeof db === 'number';
      const shown = signal ? Math.max(kMeterFloorDb, Math.min(0, db)) : kMeterFloorDb;
      const part = (shown - kMeterFloorDb) / -kMeterFloorDb;
      ch.fill.style.transform = 'scaleX(' + part.toFixed(3) + ')';
      ch.meter.setAttribute('aria-valuenow', shown.toFixed(1));
      ch.meter.setAttribute('aria-valuetext', signal ? db.toFixed(1) + ' dBFS' : 'No signal');
    }
  }

  // ---- start ------------------------------------------------------------------------------

  el('eq-channel').addEventListener('change', (e) => {
    eqChannel = e.target.value;
    buildBands();
  });
  // A pointer may leave the fader before it lets go: the release is heard on the whole window.
  window.addEventListener('pointerup', releaseFaders, true);
  window.addEventListener('pointercancel', releaseFaders, true);
  window.addEventListener('blur', releaseFaders);
  // A phone wakes a sleeping page; try at once instead of waiting out the backoff.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && !socket) {
      retryCount = 0;
      connect();
    }
  });
  window.addEventListener('online', () => {
    if (!socket) {
      retryCount = 0;
      connect();
    }
  });

  // The header stays on top: a control brought into view (by Tab, or by a find) lands below it.
  if (window.ResizeObserver) {
    const bar = document.querySelector('.bar');
    new ResizeObserver(() => {
      document.documentElement.style.scrollPaddingTop = (bar.offsetHeight + 8) + 'px';
    }).observe(bar);
  }

  updateEnabled();
  connect();
})();
