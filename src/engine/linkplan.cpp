#include "engine/linkplan.h"

#include "engine/duplicates.h"
#include "engine/filedata.h"

namespace
{
CLinkAction Action(LinkStep step, LinkReason reason, size_t group, const CFileStamp& file)
{
    CLinkAction action;
    action.step = step;
    action.reason = reason;
    action.group = group;
    action.file = file;
    return action;
}
} // namespace

std::vector<CLinkAction> PlanLinks(const CMatchResult& result, LinkMode mode, const CKeepPolicy& keep)
{
    std::vector<CLinkAction> plan;
    for (size_t g = 0; g < result.groups.size(); ++g)
    {
        const CDuplicateGroup& group = result.groups[g];
        const std::vector<bool> kept = KeptMembers(group, keep);
        // The kept members lead their group's steps, so that a report
        // names a kept file before the files linked to it.
        std::vector<CFileStamp> keptStamps;
        for (size_t i = 0; i < group.size(); ++i)
        {
            if (!kept[i])
                continue;
            keptStamps.push_back(StampOf(*group[i]));
            const CFileStamp& stamp = keptStamps.back();
            plan.push_back(Action(
                LinkStep::Keep, stamp.reference ? LinkReason::Reference : LinkReason::KeptByRule, g, stamp));
        }
        // The files this group's links will share, so that another name of
        // one of them (with --hard-links) is not shared a second time.
        std::vector<CFileStamp> linked;
        for (size_t i = 0; i < group.size(); ++i)
        {
            if (kept[i])
                continue;
            const CFileStamp stamp = StampOf(*group[i]);
            bool sameAsKept = false;
            for (const CFileStamp& k : keptStamps)
                sameAsKept = sameAsKept || SameFileStamps(k, stamp);
            if (sameAsKept)
            {
                plan.push_back(Action(LinkStep::LeaveAlone, LinkReason::SameFile, g, stamp));
                continue;
            }
            if (stamp.size == 0)
            {
                plan.push_back(Action(LinkStep::LeaveAlone, LinkReason::Empty, g, stamp));
                continue;
            }
            // Every name of a hard-linked file must go before its space is
            // free; shared extents are shared by every name at once.
            bool nameOfLinked = false;
            for (const CFileStamp& l : linked)
                nameOfLinked = nameOfLinked || SameFileStamps(l, stamp);
            if (nameOfLinked && mode == LinkMode::Reflink)
            {
                plan.push_back(Action(LinkStep::LeaveAlone, LinkReason::NameOfLinked, g, stamp));
                continue;
            }
            const CFileStamp* twin = nullptr;
            for (const CFileStamp& k : keptStamps)
            {
                if (k.device == stamp.device)
                {
                    twin = &k;
                    break;
                }
            }
            // Shared extents may cross devices of one file system (the
            // subvolumes of btrfs have devices of their own): the kernel
            // decides.
            if (!twin && mode == LinkMode::Reflink && !keptStamps.empty())
                twin = &keptStamps.front();
            if (!twin)
            {
                plan.push_back(Action(LinkStep::LeaveAlone, LinkReason::OtherFileSystem, g, stamp));
                continue;
            }
            CLinkAction action = Action(LinkStep::Link, LinkReason::None, g, stamp);
            action.twin = *twin;
            plan.push_back(action);
            linked.push_back(stamp);
        }
    }
    return plan;
}
