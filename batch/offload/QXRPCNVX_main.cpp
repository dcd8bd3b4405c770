// The converter executable: QXRPCNVX is its one program.
#include "batchrt/Run.h"
#include "offload/QXRPCNVX.h"

int main() { return batchrt::Run({{"QXRPCNVX", &converter::QXRPCNVX}}); }
