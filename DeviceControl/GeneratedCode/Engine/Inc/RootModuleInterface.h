// The public face of the device parameter model: the module base, every module
// interface and model class, and the per-id parameter table. Code outside the
// model includes this one header.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ContainerModules.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/LeafModules.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleMap.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/ParameterizedModule.h"
