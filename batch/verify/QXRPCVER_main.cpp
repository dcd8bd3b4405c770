// The verification executable: QXRPCVER is its main program; the bridge's
// programs are registered beside it.
#include "batchrt/Run.h"
#include "bridge/Bridge.h"
#include "verify/VerifyRun.h"

int main() {
  bridge::RegisterBridgePrograms();
  return batchrt::Run({{"QXRPCVER", &verify::QXRPCVER}});
}
