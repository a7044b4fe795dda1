#pragma once
// What a prep unit's instrument system gives of its degas ports: the degas
// conditions set on a port (0 to 5), or none. The degas conditions editor
// takes a port's conditions from the prep units in the prep-unit table
// (unit kind 1) that answer this.

#include <memory>

class CDegasCond;

class IPrepUnitDegasConditions {
public:
    virtual ~IPrepUnitDegasConditions() = default;
    virtual std::shared_ptr<const CDegasCond> GetPortDegasConditions(int port) const = 0;
};
