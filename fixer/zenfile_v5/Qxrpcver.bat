#!/bin/sh
# The repair tool's Compare starts this command file in the batch folder once
# the offload is done: it verifies the offloaded notice (qxrpofld.dat) as
# Qxrpcver.inp says and lists the outcome in qxrpcver.lst.  The programs are
# taken from $QXR_BIN, else from the installation's bin folder beside this one.
folder=$(cd "$(dirname "$0")" && pwd)
bin=${QXR_BIN:-$folder/../bin}
cd "$folder" || exit 1
VERPARAM=$folder/Qxrpcver.inp
VERINPUT=$folder/qxrpofld.dat
VERLIST=$folder/qxrpcver.lst
export VERPARAM VERINPUT VERLIST
exec "$bin/QXRPCVER"
