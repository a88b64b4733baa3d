/*
 * Stores step counts and step times, and keeps the shared sets in one global slot.
 * ExtAnimationParameterSet gets the table from the slot and returns a pointer into it, so callers
 * must not delete the result.
 */
#include "ExtAnimationParameters.h"

CExtExplicitGlobal<CExtAnimationParameterSets> g_AnimationParameterSetsSlot;

CExtAnimationParameters::CExtAnimationParameters(int stepCount, int stepTime)
    : m_nStepCount(stepCount), m_nStepTime(stepTime)
{
}

CExtAnimationParameters::~CExtAnimationParameters() {}

int CExtAnimationParameters::GetStepCount() const
{
    return m_nStepCount;
}

void CExtAnimationParameters::SetStepCount(int stepCount)
{
    m_nStepCount = stepCount;
}

int CExtAnimationParameters::GetStepTime() const
{
    return m_nStepTime;
}

void CExtAnimationParameters::SetStepTime(int stepTime)
{
    m_nStepTime = stepTime;
}

// The order follows the enum: kSix is index 2 and finds (6, 40).
CExtAnimationParameterSets::CExtAnimationParameterSets()
    : m_sets{CExtAnimationParameters(0, 0), CExtAnimationParameters(5, 40), CExtAnimationParameters(6, 40),
             CExtAnimationParameters(7, 40), CExtAnimationParameters(4, 80)}
{
}

const CExtAnimationParameters* ExtAnimationParameterSet(int index)
{
    CExtAnimationParameterSets& sets = g_AnimationParameterSetsSlot.Get();
    // Both -1 and kCount end up at kNone.
    if (index < 0 || index >= CExtAnimationParameterSets::kCount)
        index = CExtAnimationParameterSets::kNone;
    return &sets.m_sets[index];
}
