// CExtAnimationParameters: the step count and step time (milliseconds) of
// one kind of animated state change. Themes hand out one of the shared sets
// (ExtAnimationParameterSet); a step count of 0 means "no animation".
#pragma once

#include "ExplicitGlobal.h"

class CExtAnimationParameters
{
public:
    explicit CExtAnimationParameters(int stepCount = 0, int stepTime = 0);
    virtual ~CExtAnimationParameters();
    virtual int GetStepCount() const;
    virtual void SetStepCount(int stepCount);
    virtual int GetStepTime() const;
    virtual void SetStepTime(int stepTime);

protected:
    int m_nStepCount;
    int m_nStepTime;
};

// The five process-wide sets: (0, 0) no animation, (5, 40), (6, 40), (7, 40)
// and (4, 80), which no theme hands out.
struct CExtAnimationParameterSets
{
    enum
    {
        kNone,
        kFive,
        kSix,
        kSeven,
        kSlowFour,
        kCount
    };
    CExtAnimationParameterSets();
    CExtAnimationParameters m_sets[kCount];
};

// Built by the toolkit's start-up; code that runs without it builds it on first use.
extern CExtExplicitGlobal<CExtAnimationParameterSets> g_AnimationParameterSetsSlot;

// One of the shared sets by index (CExtAnimationParameterSets::kNone ...);
// an index out of range gives the "no animation" set.
const CExtAnimationParameters* ExtAnimationParameterSet(int index);
