#!/usr/bin/env node
// Local telemetry server for development and the interop tests. See README.md.
"use strict";

const fs = require("fs");
const http = require("http");
const { Server } = require("socket.io");

const USAGE = `usage: node server.js [--port N] [--host H] [--config FILE] [--events FILE]
                      [--ping-interval MS] [--ping-timeout MS] [--first-code N]`;

function parseArgs(argv) {
  const args = { port: 12244, host: "127.0.0.1", config: null, events: null,
                 pingInterval: 25000, pingTimeout: 20000, firstCode: 42 };
  const numeric = { "--port": "port", "--ping-interval": "pingInterval",
                    "--ping-timeout": "pingTimeout", "--first-code": "firstCode" };
  const text = { "--host": "host", "--config": "config", "--events": "events" };
  for (let i = 0; i < argv.length; i++) {
    const flag = argv[i];
    const value = argv[i + 1];
    if (flag === "--help" || flag === "-h") { console.error(USAGE); process.exit(0); }
    if (value === undefined || !(flag in numeric || flag in text)) {
      console.error(`telemetry-devserver: bad argument ${flag}\n${USAGE}`);
      process.exit(2);
    }
    if (flag in numeric) {
      const n = Number(value);
      if (!Number.isInteger(n) || n < 0) {
        console.error(`telemetry-devserver: ${flag} needs a whole number, got ${value}`);
        process.exit(2);
      }
      args[numeric[flag]] = n;
    } else {
      args[text[flag]] = value;
    }
    i++;
  }
  return args;
}

const DEFAULT_CONFIG = {
  sc_client_config: { logAd: true, logLevel: true, logInapp: true, logResource: true,
                      logTimeLoadGame: true, logSessionMode: true, updateAccount: true },
  sc_remote_config: { remoteConfigData: {}, mapKeyValue: {} },
};

function loadConfig(path) {
  if (!path) return DEFAULT_CONFIG;
  try {
    const config = JSON.parse(fs.readFileSync(path, "utf8"));
    if (typeof config !== "object" || config === null || Array.isArray(config)) throw new Error("not an object");
    return { ...DEFAULT_CONFIG, ...config };
  } catch (e) {
    console.error(`telemetry-devserver: ${path}: ${e.message}`);
    process.exit(2);
  }
}

// Every server message carries the common SCMessage fields.
function serverMessage(fields) {
  const now = new Date();
  return { status: 0, message: "Success", timeServer: now.getTime(), localTimeString: now.toString(), ...fields };
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  let config = loadConfig(args.config);
  let nextCode = args.firstCode;

  // Appended synchronously so a test that reads the file sees every line already answered.
  function record(entry) {
    if (!args.events) return;
    fs.appendFileSync(args.events, JSON.stringify({ time: Date.now(), ...entry }) + "\n");
  }

  function sendConfig(target) {
    for (const event of ["sc_client_config", "sc_remote_config"]) {
      if (config[event]) target.emit(event, serverMessage(config[event]));
    }
  }

  const httpServer = http.createServer((req, res) => handleHttp(req, res));
  const io = new Server(httpServer, {
    path: "/publish/",
    serveClient: false,
    pingInterval: args.pingInterval,
    pingTimeout: args.pingTimeout,
  });

  // While set, every handshake is refused the way an authorising middleware refuses one.
  let refuse = false;
  io.use((socket, next) => {
    if (!refuse) return next();
    record({ kind: "refused", query: { ...socket.handshake.query } });
    next(new Error("refused by the dev server"));
  });

  io.on("connection", (socket) => {
    const query = { ...socket.handshake.query };
    record({ kind: "connect", sid: socket.id, query });
    sendConfig(socket);
    socket.onAny((event, data) => {
      record({ kind: "event", sid: socket.id, event, data: data === undefined ? null : data, query });
      if (event === "cs_init_session") {
        const known = data && Number.isInteger(data.code) && data.code >= 0;
        const code = known ? data.code : nextCode++;
        socket.emit("sc_init_session", serverMessage({ code }));
      } else if (event === "cs_request_config") {
        sendConfig(socket);
      }
    });
    socket.on("disconnect", (reason) => record({ kind: "disconnect", sid: socket.id, reason, query }));
  });

  function control(body) {
    switch (body.action) {
      case "force_close":
        io.emit("sc_force_close", serverMessage({}));
        return {};
      case "emit":
        if (typeof body.event !== "string" || body.event === "") throw new Error("emit needs an event name");
        io.emit(body.event, body.data === undefined ? {} : body.data);
        return {};
      case "send_config":
        sendConfig(io);
        return {};
      case "set_config":
        if (typeof body.config !== "object" || body.config === null) throw new Error("set_config needs a config object");
        config = { ...DEFAULT_CONFIG, ...body.config };
        return {};
      case "refuse":
        refuse = body.refuse !== false;
        return {};
      case "disconnect_all":
        io.disconnectSockets(true);
        return {};
      default:
        throw new Error(`unknown action ${JSON.stringify(body.action)}`);
    }
  }

  function reply(res, status, body) {
    res.writeHead(status, { "Content-Type": "application/json" });
    res.end(JSON.stringify(body));
  }

  function handleHttp(req, res) {
    if (req.method === "GET" && req.url === "/status") {
      return reply(res, 200, { ok: true, clients: io.of("/").sockets.size });
    }
    if (req.method !== "POST" || req.url !== "/control") return reply(res, 404, { ok: false, error: "not found" });
    let text = "";
    req.setEncoding("utf8");
    req.on("data", (chunk) => {
      text += chunk;
      if (text.length > 1 << 20) req.destroy();
    });
    req.on("end", () => {
      try {
        const body = JSON.parse(text);
        const clients = io.of("/").sockets.size;
        reply(res, 200, { ok: true, clients, ...control(body) });
      } catch (e) {
        reply(res, 400, { ok: false, error: e.message });
      }
    });
  }

  httpServer.on("error", (e) => {
    console.error(`telemetry-devserver: ${e.message}`);
    process.exit(1);
  });
  httpServer.listen(args.port, args.host, () => {
    process.stdout.write(JSON.stringify({ port: httpServer.address().port }) + "\n");
  });
  for (const signal of ["SIGINT", "SIGTERM"]) {
    process.on(signal, () => { io.close(); process.exit(0); });
  }
}

main();
