#!/usr/bin/env python3
"""Runs the WinHTTP update download test against a local HTTPS server.

Usage: update_https_test.py WINE_RUN STATE_DIR TEST_EXE [gtest args...]

A test certificate authority and a certificate for "localhost" are made once in STATE_DIR, with
a Wine prefix of its own there: the authority is trusted only inside that throwaway prefix, never
in the prefix the other suites share nor on the machine. The server answers
/currentversion/trovia with a version and /huge with more than the download limit. Exit code 77
(a skip for CTest) when openssl is missing or the prefix cannot be made.
"""

import http.server
import os
import shutil
import ssl
import subprocess
import sys
import threading

SKIP = 77


def make_certificates(state):
    ca_key = os.path.join(state, "ca.key")
    ca_pem = os.path.join(state, "ca.pem")
    ca_der = os.path.join(state, "ca.der")
    key = os.path.join(state, "localhost.key")
    csr = os.path.join(state, "localhost.csr")
    pem = os.path.join(state, "localhost.pem")
    ext = os.path.join(state, "localhost.ext")
    if all(os.path.exists(p) for p in (ca_der, key, pem)):
        return ca_der, key, pem

    def run(*args):
        subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    run("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", ca_key, "-out", ca_pem, "-days", "3650", "-subj", "/CN=Trovia Test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("x509", "-in", ca_pem, "-outform", "DER", "-out", ca_der)
    run("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", key, "-out", csr, "-subj", "/CN=localhost")
    with open(ext, "w") as f:
        f.write("subjectAltName=DNS:localhost\n"
                "extendedKeyUsage=serverAuth\n"
                "basicConstraints=CA:FALSE\n")
    run("x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
        "-out", pem, "-days", "3650", "-extfile", ext)
    return ca_der, key, pem


class Handler(http.server.BaseHTTPRequestHandler):
    answers = {
        "/currentversion/trovia": b"v1.10.0\r\n",
        "/huge": b"1.10.0" + b" " * 8192,
    }

    def do_GET(self):
        body = self.answers.get(self.path)
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    wine_run, state, exe = sys.argv[1:4]
    if shutil.which("openssl") is None:
        print("SKIP: openssl is not installed (scripts/setup.sh installs it)")
        return SKIP
    os.makedirs(state, exist_ok=True)
    try:
        ca_der, key, pem = make_certificates(state)
    except subprocess.CalledProcessError as e:
        print(f"SKIP: test certificates could not be made: {e}")
        return SKIP

    prefix = os.path.join(state, "wineprefix")
    probe = subprocess.run([wine_run, prefix, "cmd", "/c", "exit"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    if probe.returncode != 0 or not os.path.exists(os.path.join(prefix, "system.reg")):
        print(f"SKIP: the throwaway Wine prefix {prefix} could not be made")
        return SKIP

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(pem, key)
    server = http.server.ThreadingHTTPServer(("localhost", 0), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    env = dict(os.environ)
    env["TROVIA_TEST_UPDATE_SERVER"] = f"https://localhost:{port}"
    env["TROVIA_TEST_CA_DER"] = "Z:" + ca_der.replace("/", "\\")
    try:
        result = subprocess.run([wine_run, prefix, exe, *sys.argv[4:]], env=env,
                                stdin=subprocess.DEVNULL, timeout=120)
    finally:
        server.shutdown()
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
