#!/usr/bin/env python3
"""Writes the seed corpora in corpus/. The inputs are checked in; run this
again only to change them. Reply parser inputs start with two control bytes
(split choice, idle choice, see fuzz_input.h); discovery inputs are raw;
command reply inputs start with the operation byte (its index in the table of
command_replies_fuzz.cpp, 0x80 set: the exchange fails); simulator inputs
start with an options byte (bit 0: over TCP, bit 1: to the receiver) followed
by commands, each behind a two-byte big-endian length."""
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


# Operations of command_replies_fuzz.cpp by index: 50 in its table, then the
# transmitter's and the receiver's blob read, then the 34 reads of the
# settings table (each setting's transmitter read, then its receiver read).
OPERATION_COUNT = 52
SETTING_READ_COUNT = 34
BLOCK_LIST = 36
TX_BLOB, RX_BLOB = 50, 51


def block_list(status, count, blocks):
    return bytes([status]) + b"\x00\x01\x02\x03" + bytes([count]) + bytes(range(128)) * blocks


COMMAND_REPLIES = {}
for op in range(OPERATION_COUNT):
    COMMAND_REPLIES[f"op{op:02d}_long"] = bytes([op]) + b"\x00" + bytes(range(1, 100))
    COMMAND_REPLIES[f"op{op:02d}_two_bytes"] = bytes([op]) + b"\x00\x01"
for read in range(SETTING_READ_COUNT):
    op = OPERATION_COUNT + read
    COMMAND_REPLIES[f"setting{read:02d}_long"] = bytes([op]) + b"\x00" + bytes(range(1, 100))
    COMMAND_REPLIES[f"setting{read:02d}_short"] = bytes([op]) + b"\x00"
    COMMAND_REPLIES[f"setting{read:02d}_fails"] = bytes([0x80 | op]) + b"\x00" + bytes(range(1, 100))
COMMAND_REPLIES.update({
    "op00_empty": b"\x00",
    "op12_status_nonzero": bytes([12]) + b"\x01" + bytes(12),
    "op13_status_exact": bytes([13]) + b"\x00" + bytes(range(12)),
    "op16_name_exact": bytes([16]) + b"N" * 32,
    "op16_name_one_short": bytes([16]) + b"N" * 31,
    "exchange_fails": b"\x80" + b"\x00\x01",
    "exchange_fails_get_name": bytes([0x80 | 16]) + b"N" * 32,
    "block_list_none": bytes([BLOCK_LIST]) + block_list(0, 0, 0),
    "block_list_one": bytes([BLOCK_LIST]) + block_list(0, 1, 1),
    "block_list_five": bytes([BLOCK_LIST]) + block_list(0, 5, 5),
    "block_list_nine_of_five": bytes([BLOCK_LIST]) + block_list(0, 9, 5),
    "block_list_short": bytes([BLOCK_LIST]) + block_list(0, 3, 2),
    "block_list_status": bytes([BLOCK_LIST]) + block_list(4, 1, 1),
    "blob_tx": bytes([TX_BLOB]) + b"\x00\x00\x00\x05hello",
    "blob_rx_empty": bytes([RX_BLOB]) + b"\x00\x00\x00\x00",
    "blob_longer_than_reply": bytes([TX_BLOB]) + b"\x00\x00\x01\x00abc",
    "blob_huge_length": bytes([RX_BLOB]) + b"\xff\xff\xff\xffabc",
    "blob_fails": bytes([0x80 | TX_BLOB]) + b"\x00\x00\x00\x01x",
})

REPLY_TO = bytes([127, 0, 0, 1]) + b"\x23\x2A"


def command(code, payload, **damage):
    return b"IPTV_CMD" + REPLY_TO + frame(code, payload, **damage)


def commands(*items):
    return b"".join(len(item).to_bytes(2, "big") + item for item in items)


def chunk(kind, total, offset, data):
    return (bytes([kind]) + total.to_bytes(4, "big") + offset.to_bytes(4, "big") + len(data).to_bytes(4, "big") +
            data)


TCP_TX, TCP_RX, BROADCAST = b"\x01", b"\x03", b"\x00"
GET_CODES = [13, 15, 17, 19, 21, 23, 25, 27, 31, 39, 41, 45, 49, 53, 259, 261, 263, 265, 267, 269, 271, 500]
SET_VALUES = {1: b"\x01", 3: bytes(range(12)), 5: b"\x00\x09", 7: b"\x00\x01\xc2\x00", 9: bytes(range(6)),
              11: bytes(16), 29: b"Name".ljust(32, b"\0"), 35: b"\x00", 43: bytes(range(16)), 47: b"\x01",
              51: b"\x07", 240: b"\x00", 257: b"\x01\x23\x28", 263: b"\x00\x01", 265: b"\x02",
              498: b"\x00\x00\x00\x03abc"}
SIM_REQUESTS = {
    "tx_gets": TCP_TX + commands(*(command(code, b"\x00") for code in GET_CODES)),
    "rx_gets": TCP_RX + commands(*(command(code, b"\x00") for code in GET_CODES)),
    "tx_sets_then_gets": TCP_TX + commands(*(command(code, value) for code, value in SET_VALUES.items()),
                                           *(command(code, b"\x00") for code in GET_CODES)),
    "rx_sets_then_gets": TCP_RX + commands(*(command(code, value) for code, value in SET_VALUES.items()),
                                           *(command(code, b"\x00") for code in GET_CODES)),
    "broadcast_discovery": BROADCAST + commands(command(255, b"")),
    "broadcast_by_mac": BROADCAST + commands(*(command(code, bytes(6) + b"\x00\x05") for code in range(80, 101, 2))),
    "tx_upload_two_chunks": TCP_TX + commands(command(37, chunk(1, 20, 0, bytes(10))),
                                              command(37, chunk(1, 20, 10, bytes(range(10)))),
                                              command(39, b"\x00"), command(39, b"\x00"), command(271, b"\x00")),
    "rx_upload_one_chunk": TCP_RX + commands(command(37, chunk(0, 4, 0, b"abcd")), command(39, b"\x00"),
                                             command(269, b"\x00")),
    "upload_wrong_type": TCP_TX + commands(command(37, chunk(0, 4, 0, b"abcd"))),
    "upload_zero_total": TCP_TX + commands(command(37, chunk(1, 0, 0, b"abcd"))),
    "upload_gap": TCP_TX + commands(command(37, chunk(1, 20, 0, bytes(10))), command(37, chunk(1, 20, 12, bytes(8)))),
    "upload_count_unlike_data": TCP_TX + commands(command(37, chunk(1, 20, 0, bytes(10))[:-2])),
    "upload_past_total": TCP_TX + commands(command(37, chunk(2, 4, 0, bytes(8)))),
    "upload_short_chunk": TCP_TX + commands(command(37, b"\x01\x00\x00")),
    "bad_header_checksum": TCP_TX + commands(command(19, b"\x00", header_fix=1)),
    "bad_payload_checksum": TCP_TX + commands(command(19, b"\x00", payload_fix=1)),
    "wrong_magic": TCP_TX + commands(b"IPTV_CMX" + REPLY_TO + frame(19, b"\x00")),
    "header_only": TCP_TX + commands(b"IPTV_CMD" + REPLY_TO),
    "short_header": TCP_TX + commands(b"IPTV_C"),
    "frame_cut": TCP_TX + commands(command(29, b"Name".ljust(32, b"\0"))[:30]),
    "length_field_too_long": TCP_TX + commands(b"IPTV_CMD" + REPLY_TO + b"\x74\x00\x13\xff\xff\x11\x00"),
    "unknown_code": TCP_TX + commands(command(0x4242, b"\x01\x02")),
}


def write(directory, inputs):
    target = HERE / "corpus" / directory
    target.mkdir(parents=True, exist_ok=True)
    for name, data in inputs.items():
        (target / name).write_bytes(data)


write("reply_parser", REPLY_PARSER)
write("discovery_decoder", DISCOVERY)
write("command_replies", COMMAND_REPLIES)
write("sim_requests", SIM_REQUESTS)
