#!/usr/bin/env python3
"""Writes the seed corpora in corpus/. The inputs are checked in; run this
again only to change them. Reply parser inputs start with two control bytes
(split choice, idle choice, see fuzz_input.h); discovery inputs are raw."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent


def checksum(data):
    return sum(data) & 0xFF


def frame(code, payload, header_fix=0, payload_fix=0):
    length = len(payload) + 1
    header = bytes([code >> 8, code & 0xFF, length >> 8, length & 0xFF])
    return (b"\x74" + header + bytes([(checksum(header) + header_fix) & 0xFF]) + payload +
            bytes([(checksum(payload) + payload_fix) & 0xFF]))


def discovery_payload(name=b"Lobby Tx", kind=1, size=51):
    body = name.ljust(32, b"\0")[:32]
    body += bytes([127, 0, 0, 2])          # address
    body += b"\x12\x34"                    # opaque word
    body += b"\x00\x07"                    # group ID
    body += bytes([kind])
    body += b"\xAA\xBB\xCC"                # opaque bytes
    body += bytes([0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE])
    body += b"\x05"                        # device ID
    return (body + bytes(range(size)))[:size]


# Control bytes: first % 7 picks the largest piece (1, 2, 3, 7, 16, 64, 1500
# bytes); second & 3 picks the idle times (0 none, 1 short, 2 now and then a
# reset, 3 any).
WHOLE, BYTEWISE, SEVENS = b"\x06\x00", b"\x00\x00", b"\x03\x00"
COMMAND_HEADER = b"IPTV_CMD" + bytes([192, 168, 116, 7]) + b"\x23\x2A"

REPLY_PARSER = {
    "request_13": WHOLE + frame(13, b"\x00"),
    "reply_14": WHOLE + frame(14, b"\x00\x01"),
    "reply_14_bytewise": BYTEWISE + frame(14, b"\x00\x01"),
    "split_header": b"\x01\x00" + frame(14, b"\x00\x01"),
    "command_header_then_frame": SEVENS + COMMAND_HEADER + frame(14, b"\x00\x01"),
    "bad_header_then_good": WHOLE + frame(14, b"\x00", header_fix=1) + frame(14, b"\x00"),
    "bad_payload_checksum": WHOLE + frame(20, b"\x10\x20\x30", payload_fix=1),
    "zero_length": WHOLE + b"\x74\x00\x05\x00\x00\x05",
    "empty_payload": WHOLE + frame(3, b""),
    "code_ffff": WHOLE + frame(0xFFFF, b""),
    "two_frames": SEVENS + frame(14, b"\x00") + frame(15, b"\x01\x02"),
    "discovery_reply": b"\x05\x00" + frame(255, discovery_payload()),
    "long_frame": b"\x04\x01" + frame(0x0102, bytes(i & 0xFF for i in range(300))),
    "half_frame_then_reset": b"\x03\x02" + frame(14, b"\x00\x01")[:5] + frame(14, b"\x00\x01") * 3,
    "no_bytes": WHOLE,
}

DISCOVERY = {
    "payload_tx": discovery_payload(),
    "payload_rx": discovery_payload(kind=0),
    "payload_kind_2": discovery_payload(kind=2),
    "payload_50_bytes": discovery_payload(size=50),
    "payload_60_bytes": discovery_payload(size=60),
    "payload_empty": b"",
    "payload_full_name": discovery_payload(name=b"N" * 32),
    "payload_invalid_utf8_name": discovery_payload(name=b"\xFF\xC3\x28\"\\\n\t"),
    "frame_discovery": frame(255, discovery_payload()),
    "frame_short_discovery": frame(255, discovery_payload(size=20)),
    "frame_bad_checksum": frame(255, discovery_payload(), payload_fix=1),
    "frame_code_ffff": frame(0xFFFF, discovery_payload()),
    "frames_back_to_back": frame(255, discovery_payload()) + frame(255, discovery_payload(kind=0)),
    "command_header_then_frame": COMMAND_HEADER + frame(255, discovery_payload()),
}


def write(directory, inputs):
    target = HERE / "corpus" / directory
    target.mkdir(parents=True, exist_ok=True)
    for name, data in inputs.items():
        (target / name).write_bytes(data)


write("reply_parser", REPLY_PARSER)
write("discovery_decoder", DISCOVERY)
