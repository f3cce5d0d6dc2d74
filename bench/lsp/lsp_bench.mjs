// lsp_bench.mjs: how long a language server takes to answer while a writer types.
//
// node bench/lsp/lsp_bench.mjs --server tolv|vscode --file DOC.md [--keystrokes 50]
//                              [--interval 30] [--requests a,b,...] [--tolv-doc PATH]
//                              [--label NAME]   (the server's name in the output)
//
// Opens DOC.md, waits for the first answers, then for each request kind types a burst of
// keystrokes (one character inserted in the middle of the document every INTERVAL ms) and,
// after each keystroke, asks the request (or, for "diagnostics", waits for the diagnostics
// of that version). A latency is the time from the keystroke's didChange to the answer, so
// answers that queue behind one another count their wait. Prints one JSON line per request
// kind: median, 90th percentile and maximum in milliseconds, and how many answered.
//
// "vscode" is npm's vscode-markdown-languageserver (installed by bench/lsp/run.sh into
// /opt/tolv-mdls). It asks its client to parse with markdown-it and to read files, which
// this client does, as VS Code does.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {pathToFileURL} from 'node:url';

const peers = process.env.TOLV_LSP_PEERS || '/opt/tolv-mdls';
const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, word, i, all) => {
    if (word.startsWith('--')) pairs.push([word.slice(2), all[i + 1]]);
    return pairs;
}, []));
const serverKind = args.server || 'tolv';
const file = path.resolve(args.file);
const keystrokes = Number(args.keystrokes || 50);
const interval = Number(args.interval || 30);
const uri = pathToFileURL(file).href;
const rootUri = pathToFileURL(path.dirname(file)).href;

let markdownIt = null;
if (serverKind === 'vscode') {
    const require = createRequire(path.join(peers, 'package.json'));
    markdownIt = require('markdown-it')({html: true});
}

const command = serverKind === 'tolv'
    ? [args['tolv-doc'] || 'build/bin/tolv-doc', ['lsp']]
    : ['node', [path.join(peers, 'node_modules/vscode-markdown-languageserver/dist/node/workerMain.js'),
                '--stdio']];
const child = spawn(command[0], command[1], {stdio: ['pipe', 'pipe', 'ignore']});

// Framing.
let buffered = Buffer.alloc(0);
const waiting = new Map();   // id -> resolve
const diagnosticWaiters = []; // {version, resolve}
let nextId = 1;
function send(message) {
    const body = Buffer.from(JSON.stringify({jsonrpc: '2.0', ...message}));
    child.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
    child.stdin.write(body);
}
function request(method, params) {
    const id = nextId++;
    return new Promise(resolve => {
        waiting.set(id, resolve);
        send({id, method, params});
    });
}
function notify(method, params) { send({method, params}); }

child.stdout.on('data', chunk => {
    buffered = Buffer.concat([buffered, chunk]);
    for (;;) {
        const end = buffered.indexOf('\r\n\r\n');
        if (end < 0) return;
        const header = buffered.subarray(0, end).toString();
        const length = Number(/Content-Length: *(\d+)/i.exec(header)[1]);
        if (buffered.length < end + 4 + length) return;
        const body = JSON.parse(buffered.subarray(end + 4, end + 4 + length).toString());
        buffered = buffered.subarray(end + 4 + length);
        receive(body);
    }
});

function receive(message) {
    if (process.env.LSPB_TRACE) console.error('<-', JSON.stringify(message).slice(0, 300));
    if (message.id !== undefined && message.method === undefined) {
        const resolve = waiting.get(message.id);
        waiting.delete(message.id);
        if (resolve) resolve(message);
        return;
    }
    if (message.method === 'textDocument/publishDiagnostics') {
        const version = message.params.version ?? Infinity;
        for (let i = diagnosticWaiters.length - 1; i >= 0; --i) {
            if (diagnosticWaiters[i].version <= version) {
                diagnosticWaiters[i].resolve();
                diagnosticWaiters.splice(i, 1);
            }
        }
        return;
    }
    if (message.id !== undefined) send({id: message.id, result: answerServer(message) ?? null});
}

// The client's side of the requests a server makes.
const registered = new Set();
function answerServer(message) {
    const p = message.params || {};
    switch (message.method) {
    case 'client/registerCapability':
        for (const registration of p.registrations || []) registered.add(registration.method);
        return null;
    case 'markdown/parse': {
        const text = p.text ?? fs.readFileSync(new URL(p.uri), 'utf8');
        return markdownIt.parse(text.replace(/\r\n?/g, '\n'), {});
    }
    case 'markdown/fs/readFile': return Array.from(fs.readFileSync(new URL(p.uri)));
    case 'markdown/fs/stat': {
        try { return {isDirectory: fs.statSync(new URL(p.uri)).isDirectory()}; }
        catch { return null; }
    }
    case 'markdown/fs/readDirectory':
        return fs.readdirSync(new URL(p.uri), {withFileTypes: true})
            .map(entry => [entry.name, {isDirectory: entry.isDirectory()}]);
    case 'markdown/findMarkdownFilesInWorkspace': return [uri];
    case 'workspace/configuration':
        // The peer checks links only when asked to, as VS Code's settings ask by default.
        return (p.items || []).map(item => item.section === 'markdown' ? peerSettings : {});
    default: return null;
    }
}

const peerSettings = {
    suggest: {paths: {enabled: true}},
    validate: {enabled: true, referenceLinks: {enabled: 'warning'}, fragmentLinks: {enabled: 'warning'},
               fileLinks: {enabled: 'warning', markdownFragmentLinks: 'inherit'}, ignoredLinks: [],
               unusedLinkDefinitions: {enabled: 'hint'}, duplicateLinkDefinitions: {enabled: 'warning'}},
};

const now = () => Number(process.hrtime.bigint()) / 1e6;
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const text = fs.readFileSync(file, 'utf8');
const lines = text.split('\n');
const middleLine = Math.floor(lines.length / 2);
let version = 1;
let tokensResultId = null;
let tokensDelta = false;

const requestParams = {
    'documentSymbol': () => ['textDocument/documentSymbol', {textDocument: {uri}}],
    'foldingRange': () => ['textDocument/foldingRange', {textDocument: {uri}}],
    // As editors ask: the delta since the last result once the server offers deltas.
    'semanticTokens': () => tokensResultId && tokensDelta
        ? ['textDocument/semanticTokens/full/delta', {textDocument: {uri}, previousResultId: tokensResultId}]
        : ['textDocument/semanticTokens/full', {textDocument: {uri}}],
    'semanticTokensFull': () => ['textDocument/semanticTokens/full', {textDocument: {uri}}],
    'documentLink': () => ['textDocument/documentLink', {textDocument: {uri}}],
    'selectionRange': () => ['textDocument/selectionRange',
                             {textDocument: {uri}, positions: [{line: middleLine, character: 2}]}],
    'pullDiagnostics': () => ['textDocument/diagnostic', {textDocument: {uri}}],
    'completion': () => ['textDocument/completion',
                         {textDocument: {uri}, position: {line: middleLine, character: 0}}],
};

async function keystroke() {
    version += 1;
    notify('textDocument/didChange', {
        textDocument: {uri, version},
        contentChanges: [{range: {start: {line: middleLine, character: 0},
                                  end: {line: middleLine, character: 0}}, text: 'x'}],
    });
    return version;
}

function summary(name, latencies, answered) {
    const sorted = [...latencies].sort((a, b) => a - b);
    const at = q => sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : null;
    const round = v => v === null ? null : Math.round(v * 10) / 10;
    return {server: args.label || serverKind, file: path.basename(file), bytes: Buffer.byteLength(text), request: name,
            median_ms: round(at(0.5)), p90_ms: round(at(0.9)), max_ms: round(sorted.at(-1) ?? null),
            answered, keystrokes};
}

async function burst(name) {
    const latencies = [];
    let answered = 0;
    const pending = [];
    for (let i = 0; i < keystrokes; ++i) {
        const started = now();
        const v = await keystroke();
        let done;
        if (name === 'diagnostics') {
            done = new Promise(resolve => diagnosticWaiters.push({version: v, resolve}));
        } else {
            const [method, params] = requestParams[name]();
            done = request(method, params).then(answer => {
                if (answer.error) throw new Error(`${method}: ${answer.error.message}`);
                if (answer.result && answer.result.resultId) tokensResultId = answer.result.resultId;
            });
        }
        pending.push(done.then(() => { latencies.push(now() - started); answered += 1; },
                               () => {}));
        await sleep(interval);
    }
    await Promise.race([Promise.all(pending), sleep(60000)]);
    return summary(name, latencies, answered);
}

async function main() {
    const init = await request('initialize', {
        processId: process.pid, rootUri, workspaceFolders: [{uri: rootUri, name: 'bench'}],
        capabilities: {textDocument: {synchronization: {dynamicRegistration: false},
                                      publishDiagnostics: {versionSupport: true},
                                      semanticTokens: {requests: {full: {delta: true}, range: true},
                                                       tokenTypes: [], tokenModifiers: [],
                                                       formats: ['relative']}},
                       workspace: {configuration: true}},
        initializationOptions: {markdownFileExtensions: ['md']},
    });
    const capabilities = init.result.capabilities;
    tokensDelta = !!(capabilities.semanticTokensProvider && capabilities.semanticTokensProvider.full &&
                     capabilities.semanticTokensProvider.full.delta);
    notify('initialized', {});
    if (serverKind === 'vscode')
        notify('workspace/didChangeConfiguration', {settings: {markdown: peerSettings}});
    notify('textDocument/didOpen', {textDocument: {uri, languageId: 'markdown', version, text}});

    const wanted = (args.requests || 'diagnostics,semanticTokens,semanticTokensFull,documentSymbol,foldingRange,documentLink,selectionRange,pullDiagnostics,completion').split(',');
    await sleep(1000); // dynamic registrations arrive after "initialized"
    const has = (key, method) => !!capabilities[key] || registered.has(method);
    const provides = {
        diagnostics: serverKind === 'tolv', // the peer only answers pulls
        semanticTokens: has('semanticTokensProvider', 'textDocument/semanticTokens'),
        semanticTokensFull: has('semanticTokensProvider', 'textDocument/semanticTokens'),
        documentSymbol: has('documentSymbolProvider', 'textDocument/documentSymbol'),
        foldingRange: has('foldingRangeProvider', 'textDocument/foldingRange'),
        documentLink: has('documentLinkProvider', 'textDocument/documentLink'),
        selectionRange: has('selectionRangeProvider', 'textDocument/selectionRange'),
        pullDiagnostics: has('diagnosticProvider', 'textDocument/diagnostic'),
        completion: has('completionProvider', 'textDocument/completion'),
    };
    // The first answer of each kind, so that the bursts measure edits, not the opening.
    for (const name of wanted) {
        if (!provides[name] || name === 'diagnostics') continue;
        const [method, params] = requestParams[name]();
        const answer = await request(method, params);
        if (answer.result && answer.result.resultId) tokensResultId = answer.result.resultId;
    }
    for (const name of wanted) {
        if (!provides[name]) {
            console.log(JSON.stringify({server: args.label || serverKind, request: name, unsupported: true}));
            continue;
        }
        console.log(JSON.stringify(await burst(name)));
        await sleep(500);
    }
    await request('shutdown', null);
    notify('exit', null);
    setTimeout(() => process.exit(0), 1000).unref();
}

main().catch(error => { console.error(error); child.kill(); process.exit(1); });
