#!/bin/sh
# The repair tool's Compare starts this command file in the batch folder: it
# offloads the notice named in qxrpcofl.inp into qxrpofld.dat, which leaves
# flag.txt behind when the offload is done, and converts the offload file
# into qxrpoflx.dat.  The programs are taken from $QXR_BIN, else from the
# installation's bin folder beside this one.
folder=$(cd "$(dirname "$0")" && pwd)
bin=${QXR_BIN:-$folder/../bin}
cd "$folder" || exit 1
OFLPARAM=$folder/qxrpcofl.inp
OFLDFLAG=$folder/flag.txt
OFLDRECS=$folder/qxrpofld.dat
OFLDRECX=$folder/qxrpoflx.dat
export OFLPARAM OFLDFLAG OFLDRECS OFLDRECX
"$bin/QXRPCOFL" || exit $?
exec "$bin/QXRPCNVX"
