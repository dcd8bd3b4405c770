// The offload executable: QXRPCOFL is its main program, QXRPCOFX the program
// it calls; the bridge's programs are registered beside them.
#include "batchrt/Run.h"
#include "bridge/Bridge.h"
#include "offload/QXRPCOFL.h"

int main() {
  bridge::RegisterBridgePrograms();
  return batchrt::Run({{"QXRPCOFL", &offload::QXRPCOFL}, {"QXRPCOFX", &offload::QXRPCOFX}});
}
