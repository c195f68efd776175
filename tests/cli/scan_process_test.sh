#!/usr/bin/env bash
# The built programs end to end: kweave-sim serves two transmitters and three
# receivers on loopback, the kweave executable scans them. Usage:
#   scan_process_test.sh KWEAVE_SIM KWEAVE FREE_PORTS
set -euo pipefail
sim=$1
kweave=$2
free_ports=$3

sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# The override comes first: nothing below may run with the production
# settings, which would broadcast onto the machine's LAN. A test running
# alongside may take the chosen ports before the simulator binds them; a fresh
# pair is tried then.
ready=
for attempt in 1 2 3 4 5; do
  read -r pc_port device_port < <("$free_ports" 2)
  [[ $pc_port =~ ^[0-9]+$ && $device_port =~ ^[0-9]+$ ]] || { echo "no free ports" >&2; exit 1; }
  export KWEAVE_LOCAL_IP=127.0.0.1
  export KWEAVE_PC_PORTS=$pc_port,$pc_port
  export KWEAVE_DEVICE_PORTS=$device_port,$device_port
  export KWEAVE_BROADCAST=127.0.0.1

  coproc SIM { exec "$sim" --tx 2 --rx 3; }
  sim_pid=$SIM_PID
  read -r -t 10 -u "${SIM[0]}" ready || true
  [ "$ready" = "kweave-sim: ready" ] && break
  cleanup
  sim_pid=
done
if [ "$ready" != "kweave-sim: ready" ]; then
  echo "kweave-sim did not report ready (got: '$ready')" >&2
  exit 1
fi

out=$("$kweave" scan --time 1)
echo "$out"
kinds=$(printf '%s\n' "$out" | cut -f1 | tr '\n' ' ')
if [ "$kinds" != "Tx Tx Rx Rx Rx " ]; then
  echo "expected 2 Tx lines then 3 Rx lines, got kinds: $kinds" >&2
  exit 1
fi
if printf '%s\n' "$out" | awk -F'\t' 'NF != 6 { bad = 1 } END { exit !bad }'; then
  echo "every line must have six tab-separated fields" >&2
  exit 1
fi

kill "$sim_pid"
status=0
wait "$sim_pid" || status=$?
sim_pid=
if [ "$status" -ne 0 ]; then
  echo "kweave-sim exited with $status after SIGTERM" >&2
  exit 1
fi
